#pragma once
// A priced control tells whether it can be paid for now: while the currency (or the copies a merge
// needs) falls short its face is drawn dimmed and its price label red; otherwise both look as laid
// out. A merge control also shows the copies held over the copies needed ("2/6"). Display only: the
// control still fires, and its operation refuses and says why exactly as before.
#include <string>

#include "platform/engine/Behaviour.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Math.h"

namespace bombard {

class AffordCue : public platform::Behaviour {
 public:
  BOMBARD_BEHAVIOUR(AffordCue)

  std::string Currency;                     // the stored key paid from ("Gold", "Cash", "Coin"), or empty
  std::string PriceKey;                     // the stored key holding the price, or empty for a fixed one
  float Price = 0;                          // the fixed price
  platform::Behaviour* Prices = nullptr;    // or the draw screen, whose price list holds it ...
  int32_t PriceIndex = -1;                  // ... at this entry (read when created)
  platform::GameObject* PriceLabel = nullptr;  // drawn red while short
  std::string CountKey;                     // merges: the stored count of copies held ("Bomb3")
  float Need = 0;                           // copies a merge takes
  platform::GameObject* Copies = nullptr;   // shows "held/need"

  // The price as it stands now.
  float PriceNow() const;
  // Whether the control can be paid for (and its copies suffice) now.
  bool Affordable() const;

  // Checks the stored keys named, takes the draw screen's price, remembers the price label's colour.
  void Created() override;
  void Shown() override { Frame(); }
  // Every frame while shown: the face, the price colour and the copies follow the store.
  void Frame() override;

  static constexpr platform::Color kShort{255, 92, 80, 255};

 private:
  double Read(const std::string& key) const;
  platform::Color price_color_ = platform::Color::White();
};

}  // namespace bombard
