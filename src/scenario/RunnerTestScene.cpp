/*
 * Builds a small scene in code and registers it with the engine under kTestSceneName. The
 * behaviour types go into the registry first, then the engine receives a builder callback that
 * fills the scene it is handed. The wiring runs both ways: the probe's fields point at the
 * controls, and the controls' events call operations of the probe. The probe therefore has to
 * exist before any control is bound to it.
 */
#include "scenario/RunnerTestScene.h"

#include "content/Game.h"
#include "platform/engine/Binding.h"
#include "scenario/RunnerPart.h"
#include "scenario/RunnerProbe.h"
#include "state/DataController.h"

namespace bombard::scenario {

using platform::ControlBinding;
using platform::GameObject;
using platform::Scene;

namespace {

// Looks the operation up by its text name in RunnerProbe's registered type, so a renamed operation
// must be renamed in the calls below too; the compiler does not tie the two together.
ControlBinding Bind(RunnerProbe* probe, const char* op) {
  return ControlBinding{probe, platform::TypeOf<RunnerProbe>().Op(op), {}};
}

RunnerPart* AddPart(Scene& s, const char* name, GameObject* parent) {
  GameObject* o = s.NewObject(name, parent);
  o->tag = "part";
  return o->Add<RunnerPart>();
}

// Parents are made before their children, because NewObject takes the parent as a pointer.
bool Build(Scene& s) {
  s.NewObject("DataController", nullptr)->Add<DataController>();
  GameObject* canvas = s.NewObject("Canvas", nullptr);
  GameObject* po = s.NewObject("Probe", canvas);
  auto* probe = po->Add<RunnerProbe>();

  GameObject* button = s.NewObject("Button", po);
  button->button.emplace();
  button->button->on_tap.push_back(Bind(probe, "Tap"));
  button->button->on_press.push_back(Bind(probe, "Hold"));
  button->button->on_release.push_back(Bind(probe, "Let"));
  button->label.emplace();
  button->label->text = "<color=#ff0000>Go</color>";
  button->image.emplace();
  button->image->picture = "ButtonUp";
  probe->Button = button;

  GameObject* bar = s.NewObject("Bar", po);
  bar->slider = platform::Slider{0, 10, 5};
  probe->Bar = bar;

  GameObject* icon = s.NewObject("Icon", po);
  icon->image.emplace();
  icon->image->picture = "Coin";
  icon->image->fill = 0.5f;
  icon->local_position = {10, 20, 0};
  probe->Icon = icon;

  GameObject* panel = s.NewObject("Panel", po);
  // Just Panel is switched off; nothing here switches off Box or Inner beneath it.
  panel->SetActive(false);
  probe->Panel = panel;
  GameObject* box = s.NewObject("Box", panel);
  probe->inner = AddPart(s, "Inner", box);

  GameObject* entry = s.NewObject("Entry", po);
  entry->input.emplace();
  entry->input->on_end_edit.push_back(Bind(probe, "Entered"));
  probe->Entry = entry;

  // A braced list is evaluated left to right, so Part0 is made before Part1. Two entries make
  // parts[0] and parts[1] valid addresses and parts[2] one past the end.
  probe->parts = {AddPart(s, "Part0", canvas), AddPart(s, "Part1", canvas)};

  // A picture over the button (drawn after it), hidden at start: shown, it takes the finger.
  GameObject* cover = s.NewObject("Cover", canvas);
  cover->image.emplace();
  cover->image->picture = "Panel";
  cover->width = 2;
  cover->height = 2;
  cover->SetActive(false);
  probe->Cover = cover;

  platform::Template* extra = s.NewTemplate("Extra");
  extra->root()->tag = "part";
  extra->root()->Add<RunnerPart>();
  probe->spawn = extra;

  // The game's own popup, found as the scenario's popup checks find it.
  {
    const content::MessagePopup popup = content::Popup();
    platform::Template* t = s.NewTemplate("Popup");
    t->root()->label.emplace();
    platform::Behaviour* b = t->root()->AddBehaviour(popup.type->make());
    // The field address is cast to GameObject**, so the kind is checked first: with another kind
    // the cast would write a pointer over unrelated data. The root carries the label itself, hence
    // the field points back at the root.
    if (const platform::FieldInfo* f = popup.type->Field(popup.label_field); f && f->kind == platform::FieldKind::Object)
      *static_cast<GameObject**>(f->addr(*b)) = t->root();
    probe->popup = t;
  }

  s.touch_binding = Bind(probe, "Touched");
  return true;
}

}  // namespace

void RegisterRunnerTestScene(platform::Engine& engine) {
  // The types are registered before the scene is added, so that they are known by the time the
  // builder looks up operations and adds behaviours.
  platform::RegisterBehaviour<RunnerProbe>();
  platform::RegisterBehaviour<RunnerPart>();
  platform::RegisterBehaviour<DataController>();
  engine.AddScene(kTestSceneName, [](Scene& s, std::string*) { return Build(s); });
}

}  // namespace bombard::scenario
