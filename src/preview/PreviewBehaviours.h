#pragma once
// Registers the behaviour classes of the preview scenes with the binding registry, by name.
namespace bombard {
void RegisterPreviewBehaviours();
}  // namespace bombard
