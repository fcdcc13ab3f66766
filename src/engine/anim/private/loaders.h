#pragma once

// Asset kinds of the animation module. Internal: RegisterAnimationComponents calls these.

namespace engine {

void RegisterSkeletonKind();
void RegisterAnimationClipKind();
void RegisterAnimatorControllerKind();

} // namespace engine
