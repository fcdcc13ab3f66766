#pragma once

#include <optional>
#include <string>
#include <vector>

namespace game {

// What the bot bought in the menu after a level.
struct CampaignPurchase {
    // "unlock Rico", "Strand health 3" (the step bought).
    std::string what;
    int price = 0;
};

// One level of a campaign as the bot played it.
struct CampaignLevel {
    int level = 0;
    int difficulty = 0;
    int heroId = 0;
    std::string hero;
    // "completed", "game_over", or empty while undecided.
    std::string outcome;
    int balanceBefore = 0;
    // The balance the menu showed after the level, before anything was bought.
    std::optional<int> balanceAfter;
    std::vector<CampaignPurchase> bought;
    // Oranges the menu gave after the level without a purchase: the daily reward.
    int rewarded = 0;

    int Earned() const { return balanceAfter ? *balanceAfter - balanceBefore : 0; }
    int Spent() const {
        int sum = 0;
        for (const CampaignPurchase& purchase : bought) {
            sum += purchase.price;
        }
        return sum;
    }
};

// Levels played in a row from the menu: after each one the bot shops like a thrifty player (the
// next hero when it can pay for him, then the cheapest upgrade of the shown hero) and plays on at
// the highest opened level.
struct BotCampaign {
    // Levels to play; 0 is no campaign (the bot only taps Play).
    int levelsWanted = 0;
    std::vector<CampaignLevel> levels;
    // The menu after the last level has done its shopping: nothing more is played.
    bool finished = false;
};

} // namespace game
