#pragma once

namespace game {

enum class AttackStyle { NormalAttack = 0, FlyingAttack = 1, PowerAttack = 2 };
enum class AttackType { FaceAttack = 0, BoddyAttack = 1, LegAttack = 2, GroundAttack = 3, JumpAttack = 4 };
// Which side of the victim is struck; picks the left or right reaction lists.
enum class AttackDirection { Left = 0, Right = 1 };
// The hand a weapon is held in.
enum class Hand { Left = 0, Right = 1, Both = 2 };
// A fighter's gender: selects the sound prefix and the enemy name list.
enum class cinsiyet { Male = 0, Female = 1 };

} // namespace game
