#include "shell/AffordCue.h"

#include <cmath>
#include <variant>

#include "platform/engine/FieldAccess.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"
#include "state/GeneralText.h"

namespace bombard {

void AffordCue::Describe(platform::Describer<AffordCue>& d) {
  d.field("Currency", &AffordCue::Currency)
      .field("PriceKey", &AffordCue::PriceKey)
      .field("Price", &AffordCue::Price)
      .field("Prices", &AffordCue::Prices, "Gotcha")
      .field("PriceIndex", &AffordCue::PriceIndex)
      .field("PriceLabel", &AffordCue::PriceLabel)
      .field("CountKey", &AffordCue::CountKey)
      .field("Need", &AffordCue::Need)
      .field("Copies", &AffordCue::Copies);
}

double AffordCue::Read(const std::string& key) const {
  return key.empty() ? 0.0 : DataController::ReadAsGame(scene().store(), key);
}

float AffordCue::PriceNow() const {
  if (!PriceKey.empty()) return float(Read(PriceKey));
  return Price;
}

bool AffordCue::Affordable() const {
  if (!Currency.empty() && Read(Currency) < PriceNow()) return false;
  return CountKey.empty() || Read(CountKey) >= Need;
}

void AffordCue::Created() {
  for (const std::string* key : {&Currency, &PriceKey, &CountKey})
    if (!key->empty() && !DataController::IsGameKey(*key))
      scene().Report(object().Path() + ": AffordCue names \"" + *key + "\", which the game does not store: write a key of DataController");
  if (Prices) {
    // The draw screen's own price list, so a price is written once, in its content.
    const platform::FieldInfo* f = Prices->Type().Field("price");
    const platform::PlainValue v = f && PriceIndex >= 0 && size_t(PriceIndex) < platform::FieldLength(*Prices, *f)
                                       ? platform::ReadPlain(*Prices, *f, size_t(PriceIndex))
                                       : platform::PlainValue{};
    if (const double* price = std::get_if<double>(&v)) Price = float(*price);
    else scene().Report(object().Path() + ": AffordCue.PriceIndex " + std::to_string(PriceIndex) + " is no entry of the draw screen's price list");
  }
  if (PriceLabel && PriceLabel->label) price_color_ = PriceLabel->label->color;
}

void AffordCue::Frame() {
  const bool cued = !Affordable();
  if (Copies && Copies->label) {
    // Whole copies: a count made fractional elsewhere shows what a merge can take.
    const std::string text = GeneralText(std::floor(float(Read(CountKey)))) + "/" + GeneralText(Need);
    if (Copies->label->text != text) Copies->label->text = text;
  }
  // Written every frame: a screen's own redraw may mark the row available meanwhile.
  if (object().button) object().button->unavailable = cued;
  if (PriceLabel && PriceLabel->label) {
    PriceLabel->label->color = cued ? kShort : price_color_;
    PriceLabel->label->outline = cued;  // red reads on the grey face only with a dark rim
  }
}

}  // namespace bombard
