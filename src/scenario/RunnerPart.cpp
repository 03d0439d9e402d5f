/*
 * Records contacts in described fields, where the count and latest tag can be read back, and lets
 * a named operation remove the part's own object.
 */
#include "scenario/RunnerPart.h"

#include "platform/engine/Scene.h"

namespace bombard::scenario {

void RunnerPart::Describe(platform::Describer<RunnerPart>& d) {
  d.field("hits", &RunnerPart::hits).field("lastTag", &RunnerPart::lastTag).field("shown", &RunnerPart::shown);
  d.op("Vanish", &RunnerPart::Vanish);
}

void RunnerPart::Contact(const std::string& other_tag) {
  ++hits;
  lastTag = other_tag;
}

void RunnerPart::Vanish() { scene().Remove(&object()); }

}  // namespace bombard::scenario
