/*
 * Registers one operation per effect number, expanding an integer sequence at compile time so that
 * each name from GameManager::EventName is tied to the Event instantiation of the same index.
 */
#include "preview/AnimatioEventSender.h"

#include <utility>

namespace bombard {

namespace {
template <int... I>
void DescribeEvents(platform::Describer<AnimatioEventSender>& d, std::integer_sequence<int, I...>) {
  (d.op(GameManager::EventName(I), &AnimatioEventSender::Event<I>), ...);
}
}  // namespace

void AnimatioEventSender::Describe(platform::Describer<AnimatioEventSender>& d) {
  DescribeEvents(d, std::make_integer_sequence<int, GameManager::kEffects>{});
}

}  // namespace bombard
