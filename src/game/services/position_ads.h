#pragma once

namespace game {

// Where in the game an interstitial is asked for; its name keys the placement table and event names.
enum class PositionAds {
    menu_settings = 0,
    menu_upgrade = 1,
    menu_choose_character = 2,
    menu_buy_character = 3,
    menu_buy_skill = 4,
    menu_buy_weapon = 5,
    menu_daily_reward = 6,
    menu_open_freecoins = 7,
    menu_button_play = 8,
    gameplay_settings = 9,
    gameplay_end_wave = 10,
    gameplay_win = 11,
    gameplay_lose = 12
};

// "menu_settings" ... "gameplay_lose"; a value outside the enumeration reads as "unknown", which no
// placement table holds.
const char* PositionAdsName(PositionAds position);

} // namespace game
