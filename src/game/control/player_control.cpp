/*
 * Turns a frame of input into at most one fighter action plus walking, and works out the hero's
 * upgraded statistics. Arrow and attack presses go into two short digit buffers, which the
 * resolvers read to pick a directional move, a button combo or a plain blow; delayed calls and
 * ExpireBuffers empty them again. Combat has to run before Movemet, because it reads the axis that
 * Movemet walks by. `_inactive` and `_waitForInput` work as a pair: while the wait is on, the end
 * of an untouchable window leaves the hero inactive.
 */
#include "game/control/player_control.h"

#include "engine/core/fail.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/data/config.h"
#include "game/data/data_functions.h"
#include "game/fighter/character_control.h"

#include <algorithm>
#include <cmath>

namespace game {

namespace {

// Invoke and CancelInvoke find a delayed call by its name, so both must use the same constant for
// a new press to replace the pending clear.
const std::string ControlComboCall = "ControlCombo";
const std::string ButtonComboCall = "ButtonCombo";
const std::string CancelInactiveCall = "CancelInactive";

// Below this the stick along the level neither turns nor walks the hero.
constexpr float LevelAxisDeadZone = 0.2f;
constexpr float PowerUpWindow = 2.0f;

// A saved count outside what the shop sells (a store written by hand) counts as the nearest real one.
// The menu sells single steps past the upgrade-all limit, and each one counts.
int UpgradeCount(int id, const std::string& suffix) {
    // The key is the hero's id followed by the suffix, so each id has counts of its own.
    const int count = DataFunctions::GetIntData(std::to_string(id) + suffix);
    return std::clamp(count, 0, Config::MaximumUpgradeSteps);
}

} // namespace

void PlayerControl::Fields(engine::FieldVisitor& visitor) {
    visitor.Field("_name", _name);
    visitor.Field("_portrait", _portrait);
    visitor.Field("_id", _id);
    visitor.Field("_unlocked", _unlocked);
    visitor.Field("_price", _price);
    visitor.Field("_healthUpPrice", _healthUpPrice);
    visitor.Field("_weaponTecUpPrice", _weaponTecUpPrice);
    visitor.Field("_punchUpgradePrice", _punchUpgradePrice);
    visitor.Field("_kickUpgradePrice", _kickUpgradePrice);
    visitor.Field("_health", _health);
    visitor.Field("_punchPower", _punchPower);
    visitor.Field("_kickPower", _kickPower);
    visitor.Field("_weaponTecnique", _weaponTecnique);
    visitor.Field("_eskivFreq", _eskivFreq);
    visitor.Field("_healthU", _healthU);
    visitor.Field("_weaponTecniqueU", _weaponTecniqueU);
    visitor.Field("_punchPowerU", _punchPowerU);
    visitor.Field("_kickPowerU", _kickPowerU);
    visitor.Field("_inactive", _inactive);
    visitor.Field("_waitForInput", _waitForInput);
    visitor.Field("_powerUpCharacter", _powerUpCharacter);
    visitor.Field("_poweredUp", _poweredUp);
    visitor.Field("_characterControl", _characterControl);
    visitor.Field("_axis", _axis);
    visitor.Field("_controlcombo", _controlcombo);
    visitor.Field("_buttoncombo", _buttoncombo);
    visitor.Field("_controlComboSensivity", _controlComboSensivity);
    visitor.Field("_buttonComboSensivity", _buttonComboSensivity);
}

CharacterControl* PlayerControl::Fighter() {
    // A fighter activated directly (a test arena) never ran AwakeProc here.
    if (!_characterControl) {
        _characterControl = GetComponent<CharacterControl>();
    }
    return _characterControl.Get();
}

void PlayerControl::AwakeProc() {
    _characterControl = GetComponent<CharacterControl>();
    if (CharacterControl* fighter = _characterControl.Get()) {
        fighter->AwakeProc();
    }
    // While this is set, CancelInactive refuses to make the hero vulnerable; EndWait clears it.
    _waitForInput = true;
}

void PlayerControl::SetValues() {
    // Computed from the base fields, so calling this again does not stack the upgrades. With the
    // default health of 25, a count of 4 gives 25 + 4 * 0.5 = 27.
    _healthU = _health + static_cast<float>(UpgradeCount(_id, Config::PP_CharacterHealthUpgradeCount)) * 0.5f;
    _weaponTecniqueU =
        _weaponTecnique +
        static_cast<float>(UpgradeCount(_id, Config::PP_CharacterWeaponTecniqueUpgradeCount)) * 0.2f;
    _punchPowerU = _punchPower +
                   static_cast<float>(UpgradeCount(_id, Config::PP_CharacterPunchPowerUpgradeCount)) * 0.2f;
    _kickPowerU =
        _kickPower + static_cast<float>(UpgradeCount(_id, Config::PP_CharacterKickPowerUpgradeCount)) * 0.2f;
}

void PlayerControl::Reset() {
    CharacterControl* fighter = Fighter();
    KA_FAIL_NULL_MSG(fighter, "the hero's driver lost its fighter");
    fighter->Revive();
}

FighterStats PlayerControl::UpgradedStats() {
    SetValues();
    // The values go by position, so their order has to match FighterStats.
    return {_healthU, _punchPowerU, _kickPowerU, _weaponTecniqueU};
}

void PlayerControl::UpdateProc() {
    CharacterControl* fighter = Fighter();
    KA_FAIL_NULL_MSG(fighter, "the hero's driver lost its fighter");
    // The P key starts a power-up whether or not the bar is full, but never on a dead hero: the
    // power-up state would stand him up again with no health.
    const bool readyAndIdle = _powerUpCharacter && fighter->_state == AnimStates::IDLE;
    const bool keyStart =
        engine::Input::GetKeyDown(engine::KeyCode::P) && fighter->_state != AnimStates::DEATH;
    if (readyAndIdle || keyStart) {
        StartPowerUp(*fighter);
    }
    // The state is read again after a possible start. Arrow and attack presses made during the
    // power-up are dropped, not buffered for later.
    if (fighter->_state == AnimStates::POWERINGUP) {
        return;
    }
    Combat();
    // Combat may have just begun a back attack and turned the hero; Movemet could turn him back
    // towards a stick that is still held.
    if (!fighter->_backAttack) {
        Movemet();
    }
}

void PlayerControl::StartPowerUp(CharacterControl& fighter) {
    MakeInaktive(PowerUpWindow);
    _inactive = true;
    // The charge is spent here. Left set, it would start another power-up the next time the hero
    // is idle.
    _powerUpCharacter = false;
    _poweredUp = true;
    fighter.SetAnimBool("PowerUpMirror", fighter._direction < 0);
    fighter.SetAnimTrigger("PowerUp");
}

void PlayerControl::EndWait() {
    // Outside the wait this does nothing, so an ordinary press cannot cut short a window opened by
    // MakeInaktive.
    if (_waitForInput) {
        _inactive = false;
        _waitForInput = false;
    }
}

void PlayerControl::ExpireBuffers() {
    // A frame's time is a sum of frame steps: allow for its rounding at the window's edge.
    constexpr double Rounding = 1e-6;
    const double now = engine::Time::SinceStart();
    // With the default window of 0.095 s, a direction pressed at 1.000 s still counts at 1.090 s
    // and is dropped at 1.095 s.
    if (!_controlcombo.empty() && now - _lastDirectionTime + Rounding >= _controlComboSensivity) {
        ControlCombo();
    }
    if (!_buttoncombo.empty() && now - _lastButtonTime + Rounding >= _buttonComboSensivity) {
        ButtonCombo();
    }
}

void PlayerControl::AddDirection(char digit) {
    EndWait();
    _lastDirectionTime = engine::Time::SinceStart();
    // A digit past the limit is discarded, but the press still restarts the window for the whole
    // buffer.
    if (_controlcombo.size() < ControlComboLimit) {
        _controlcombo.push_back(digit);
    }
    // Without the cancel, the clear set by the previous press would empty the buffer too early and
    // break up a two-digit move.
    CancelInvoke(ControlComboCall);
    Invoke(ControlComboCall, _controlComboSensivity, [this] { ControlCombo(); });
}

// Works like AddDirection, except that ending the wait is left to the caller.
void PlayerControl::AddButton(char digit) {
    _lastButtonTime = engine::Time::SinceStart();
    if (_buttoncombo.size() < ButtonComboLimit) {
        _buttoncombo.push_back(digit);
    }
    CancelInvoke(ButtonComboCall);
    Invoke(ButtonComboCall, _buttonComboSensivity, [this] { ButtonCombo(); });
}

void PlayerControl::Combat() {
    CharacterControl* fighter = Fighter();
    // Called from UpdateProc, which has the fighter.
    KA_FAIL_NULL_MSG(fighter, "the hero's driver lost its fighter");
    using engine::Input;
    namespace Key = engine::KeyCode;
    // Old digits must go before new ones are added: a fresh press renews the buffer's time and
    // would carry them along.
    ExpireBuffers();
    _axis.x = Input::GetAxis(engine::Axis::UpDown);
    _axis.z = Input::GetAxis(engine::Axis::LeftRight);

    // Several directions may count in one frame, in this order.
    if (Input::GetKeyDown(Key::UpArrow)) {
        // The digits are 1 for left, 2 for down, 3 for right and 4 for up.
        AddDirection('4');
    }
    if (Input::GetKeyDown(Key::DownArrow)) {
        AddDirection('2');
    }
    // Down is tested before left and right, so pressing both in the same frame still reads as 21
    // or 23, the power punch codes.
    if (Input::GetKeyDown(Key::LeftArrow)) {
        AddDirection('1');
    }
    if (Input::GetKeyDown(Key::RightArrow)) {
        AddDirection('3');
    }

    // At most one action a frame; a held guard shuts out the others.
    if (Input::GetKey(Key::V)) {
        EndWait();
        fighter->Defence(true);
    } else if (Input::GetKeyUp(Key::V)) {
        // The release takes up the frame's one action, so a punch pressed in that same frame is
        // not read.
        EndWait();
        fighter->Defence(false);
    } else if (Input::GetKeyDown(Key::Z)) {
        EndWait();
        // The digit goes in before the resolver runs, so that CheckCombo sees the press being
        // resolved.
        AddButton('1');
        ResolvePunch(*fighter);
    } else if (Input::GetKeyDown(Key::X)) {
        EndWait();
        AddButton('2');
        ResolveKick(*fighter);
    } else if (Input::GetKeyDown(Key::C)) {
        EndWait();
        ResolveGrab(*fighter);
    } else if (Input::GetKeyDown(Key::Space)) {
        EndWait();
        fighter->Jump();
    }
}

int PlayerControl::DirectionCode() const {
    if (_controlcombo.empty() || _controlcombo.size() > 2) {
        return 0;
    }
    int code = 0;
    // Down then right is "23": 0 * 10 + 2 = 2, then 2 * 10 + 3 = 23. The result 0 matches no
    // directional move.
    for (const char digit : _controlcombo) {
        code = code * 10 + (digit - '0');
    }
    return code;
}

// Directions count relative to the facing. For a hero facing right (1), left (1) is a back punch,
// right (3) a flying punch and down-right (23) a power punch. These come before button combos, and
// the plain punch is thrown when CheckCombo finds nothing either.
void PlayerControl::ResolvePunch(CharacterControl& fighter) {
    const int code = DirectionCode();
    const int facing = fighter._direction;
    if ((code == 1 && facing == 1) || (code == 3 && facing == -1)) {
        fighter._backAttack = true;
        fighter.BackPunchCombo();
        // Turned after the call, so BackPunchCombo still runs with the old facing.
        fighter._direction = code == 1 ? -1 : 1;
    } else if ((code == 1 && facing == -1) || (code == 3 && facing == 1)) {
        fighter.FlyingPunchCombo();
    } else if ((code == 21 && facing == -1) || (code == 23 && facing == 1)) {
        fighter.PowerPunchCombo();
    } else if (!fighter.CheckCombo(_buttoncombo)) {
        fighter.PunchCombo();
    }
}

// Follows the order of ResolvePunch but has no down-forward move: 21 and 23 fall through to the
// button combo or the plain kick.
void PlayerControl::ResolveKick(CharacterControl& fighter) {
    const int code = DirectionCode();
    const int facing = fighter._direction;
    if ((code == 1 && facing == 1) || (code == 3 && facing == -1)) {
        fighter._backAttack = true;
        fighter.BackKickCombo();
        fighter._direction = code == 1 ? -1 : 1;
    } else if ((code == 1 && facing == -1) || (code == 3 && facing == 1)) {
        fighter.FlyingKickCombo();
    } else if (!fighter.CheckCombo(_buttoncombo)) {
        fighter.KickCombo();
    }
}

void PlayerControl::ResolveGrab(CharacterControl& fighter) {
    const int code = DirectionCode();
    const int facing = fighter._direction;
    // True for a single tap towards the facing; every other code, 0 included, passes false.
    fighter.GrabCombo((code == 1 && facing == -1) || (code == 3 && facing == 1));
}

void PlayerControl::Movemet() {
    CharacterControl* fighter = Fighter();
    KA_FAIL_NULL_MSG(fighter, "the hero's driver lost its fighter");
    if (!fighter->CantRotate()) {
        if (_axis.z > LevelAxisDeadZone) {
            fighter->_direction = 1;
        } else if (_axis.z < -LevelAxisDeadZone) {
            fighter->_direction = -1;
        }
    }
    // The dead zone applies to the level axis alone; depth in `_axis.x` passes through unchanged.
    if (_axis.z > -LevelAxisDeadZone && _axis.z < LevelAxisDeadZone) {
        _axis.z = 0;
    }
    fighter->LookatDirection();
    // Absolute values keep opposite signs from cancelling out: z = 0.6 with x = -0.6 gives 1.2,
    // not 0.
    fighter->WalkAnimation(std::fabs(_axis.z) + std::fabs(_axis.x));
    fighter->Movement(_axis);
}

void PlayerControl::ControlCombo() {
    _controlcombo.clear();
}

void PlayerControl::ButtonCombo() {
    _buttoncombo.clear();
}

void PlayerControl::MakeInaktive(float delay) {
    _inactive = true;
    // The newest call decides when the window ends, even if that is sooner: 0.5 s requested during
    // a 2 s window ends it 0.5 s from now.
    CancelInvoke(CancelInactiveCall);
    Invoke(CancelInactiveCall, delay, [this] { CancelInactive(); });
}

void PlayerControl::CancelInactive() {
    const CharacterControl* fighter = Fighter();
    // Returning here schedules no further attempt, so `_inactive` stays set until something else
    // clears it, such as EndWait.
    if ((fighter != nullptr && fighter->_state == AnimStates::DEATH) || _waitForInput) {
        return;
    }
    _inactive = false;
}

void PlayerControl::CancelInactiveInvoke() {
    CancelInvoke(CancelInactiveCall);
}

void PlayerControl::WaitforInput() {
    EndWait();
}

void PlayerControl::HoldForFirstInput() {
    // Drops the end of an earlier window, so that from here the first input decides when the hero
    // is active again.
    CancelInactiveInvoke();
    _inactive = true;
    _waitForInput = true;
}

} // namespace game
