/*
 * Exercises the engine's services through small named operations, covering input, placing objects,
 * delayed calls, sound, random numbers, saved gold and app control. Results that can be checked
 * land in described fields such as frames, dings, roll and entered. Most operations stand alone,
 * but Ring leads to Ding through the scene's call scheduler. Hang and Crash deliberately never
 * return to their caller.
 */
#include "scenario/RunnerProbe.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/services/AppServices.h"
#include "platform/services/Audio.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "state/DataController.h"

namespace bombard::scenario {

// Ring asks the scheduler for "Ding" by text, so renaming that operation means changing both
// places.
void RunnerProbe::Describe(platform::Describer<RunnerProbe>& d) {
  d.field("count", &RunnerProbe::count).field("speed", &RunnerProbe::speed).field("flag", &RunnerProbe::flag);
  d.field("title", &RunnerProbe::title).field("angle", &RunnerProbe::angle).field("values", &RunnerProbe::values);
  d.field("names", &RunnerProbe::names).field("Button", &RunnerProbe::Button).field("Bar", &RunnerProbe::Bar);
  d.field("Icon", &RunnerProbe::Icon).field("Panel", &RunnerProbe::Panel).field("Entry", &RunnerProbe::Entry);
  d.field("Cover", &RunnerProbe::Cover);
  d.field("inner", &RunnerProbe::inner).field("parts", &RunnerProbe::parts).field("spawn", &RunnerProbe::spawn);
  d.field("popup", &RunnerProbe::popup).field("helper", &RunnerProbe::helper);
  d.field("frames", &RunnerProbe::frames).field("taps", &RunnerProbe::taps).field("backs", &RunnerProbe::backs);
  d.field("touches", &RunnerProbe::touches).field("dings", &RunnerProbe::dings).field("roll", &RunnerProbe::roll);
  d.field("held", &RunnerProbe::held).field("real", &RunnerProbe::real).field("entered", &RunnerProbe::entered);
  d.op("Add", &RunnerProbe::Add).op("Grow", &RunnerProbe::Grow).op("Rename", &RunnerProbe::Rename);
  d.op("Tap", &RunnerProbe::Tap).op("Hold", &RunnerProbe::Hold).op("Let", &RunnerProbe::Let);
  d.op("Touched", &RunnerProbe::Touched).op("Entered", &RunnerProbe::Entered).op("Spawn", &RunnerProbe::Spawn);
  d.op("Ring", &RunnerProbe::Ring).op("Ding", &RunnerProbe::Ding).op("Roll", &RunnerProbe::Roll);
  d.op("Earn", &RunnerProbe::Earn).op("MuteEffects", &RunnerProbe::MuteEffects).op("Say", &RunnerProbe::Say);
  d.op("Open", &RunnerProbe::Open).op("Quit", &RunnerProbe::Quit).op("Goto", &RunnerProbe::Goto);
  d.op("Notify", &RunnerProbe::Notify).op("Schedule", &RunnerProbe::Schedule).op("Poke", &RunnerProbe::Poke);
  d.op("Hang", &RunnerProbe::Hang).op("Crash", &RunnerProbe::Crash);
}

void RunnerProbe::Frame() {
  ++frames;
  if (scene().input().KeyWentDown(platform::Key::Back)) ++backs;
}

// An unset Entry, or one without an input part, gives an empty string, so text from an earlier
// call does not linger.
void RunnerProbe::Entered() { entered = Entry && Entry->input ? Entry->input->text : std::string(); }

void RunnerProbe::Spawn() {
  if (spawn) scene().Place(*spawn, nullptr);
}

void RunnerProbe::Notify(const std::string& text) {
  if (!popup) return;
  platform::GameObject* o = scene().Place(*popup, nullptr);
  // The text goes to the object just placed, not to popup itself, and is dropped when that object
  // has no label.
  if (o->label) o->label->text = text;
}

void RunnerProbe::Ring(float delay) { scene().calls().Once(this, "Ding", delay); }

// A delay of 0 still goes through the scheduler instead of calling the operation directly.
void RunnerProbe::Schedule(const std::string& op) { scene().calls().Once(this, op, 0); }

// Reports only when helper is unset; with a helper it does nothing.
void RunnerProbe::Poke() {
  if (!helper) Missing("helper", "Poke");
}

void RunnerProbe::Hang() {
  // Sleeping in steps blocks the thread for good without keeping the processor busy.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

// Abort ends the process at once, with no destructors or exit handlers run.
void RunnerProbe::Crash() { std::abort(); }

void RunnerProbe::Ding() {
  // Counted apart from the sound, so muted effects do not change dings.
  ++dings;
  scene().audio().Play(platform::Channel::Effects, "ding");
}

void RunnerProbe::Roll() {
  // The integer is drawn before the real number; swapping the draws could change both results for
  // the same generator state.
  roll = scene().random().RangeInt(1, 7);
  real = scene().random().Range(0, 1);
}

void RunnerProbe::Earn(int32_t n) {
  DataController& dc = DataController::Instance();
  // A negative n lowers the gold. Above 16777216 a float cannot hold every whole number, so large
  // amounts may be rounded.
  dc.Gold(dc.Gold() + float(n));
}

void RunnerProbe::MuteEffects() { scene().audio().SetMuted(platform::Channel::Effects, true); }
void RunnerProbe::Say(const std::string& line) { scene().app().Log(line); }
void RunnerProbe::Open(const std::string& url) { scene().app().OpenUrl(url); }
void RunnerProbe::Quit() { scene().app().Quit(); }
void RunnerProbe::Goto(const std::string& name) { scene().app().LoadScene(name); }

}  // namespace bombard::scenario
