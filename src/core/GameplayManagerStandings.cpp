/*
 * Turns distances into race places and keeps finished cars where they crossed the line. Places
 * count from 0 at the front, and the vectors of places are indexed by start slot, which a car
 * carries as initialPosition. During the race the distance ranking is corrected by
 * HoldFinishedPlaces and then copied to the cars by UpdatePositions; once the player has finished,
 * PlaceLateFinishers alone changes places. A bot's finishedPosition links the two phases: negative
 * until it is placed, then fixed for the later frames. The remaining functions format places and
 * compute upgraded stats for display.
 */
#include "core/GameplayManager.h"

#include "gameplay/player/SphereController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

namespace TorvaneArcadeRacing::Singletons {

// Distances {10, 30, 30} sort to slots 0, 1, 2. With n = 3, the place is 2 - k, which gives {2, 1,
// 0}: slot 2 leads slot 1 despite the equal distance. An empty input gives an empty result.
std::vector<int32_t> GameplayManager::GetSortedOrder(const std::vector<float>& distances) {
    const size_t n = distances.size();
    // A broken distance sorts as the least progress instead of breaking the sort's ordering.
    auto key = [&](size_t slot) {
        float d = distances[slot];
        return std::isnan(d) ? -std::numeric_limits<float>::infinity() : d;
    };
    std::vector<size_t> slots(n);
    std::iota(slots.begin(), slots.end(), size_t{0});
    // Stable and ascending: equal distances keep slot order, so the higher slot ends up
    // nearer the front once places are counted from the back.
    std::stable_sort(slots.begin(), slots.end(), [&](size_t a, size_t b) { return key(a) < key(b); });
    std::vector<int32_t> positions(n, 0);
    for (size_t k = 0; k < n; ++k) positions[slots[k]] = static_cast<int32_t>(n - 1 - k);
    return positions;
}

// With byDistance {2, 0, 1} and heldPlaces {0, -1, -1}, slot 0 keeps place 0; slots 1 and 2 follow
// in distance order on places 1 and 2, giving {0, 1, 2}. A held place that is out of range or
// already claimed by a lower slot counts as not held, so the result stays a permutation of 0 to n
// - 1.
std::vector<int32_t> GameplayManager::KeepHeldPlaces(const std::vector<int32_t>& byDistance,
                                                     const std::vector<int32_t>& heldPlaces) {
    const size_t n = byDistance.size();
    std::vector<bool> taken(n, false);
    std::vector<int32_t> result(n, -1);
    for (size_t slot = 0; slot < n && slot < heldPlaces.size(); ++slot) {
        const int32_t place = heldPlaces[slot];
        if (place < 0 || static_cast<size_t>(place) >= n || taken[static_cast<size_t>(place)]) continue;
        taken[static_cast<size_t>(place)] = true;
        result[slot] = place;
    }
    // The others, front runner first, take the free places from the top down.
    std::vector<size_t> racing;
    for (size_t slot = 0; slot < n; ++slot)
        if (result[slot] < 0) racing.push_back(slot);
    std::stable_sort(racing.begin(), racing.end(),
                     [&](size_t a, size_t b) { return byDistance[a] < byDistance[b]; });
    size_t next = 0;
    for (size_t slot : racing) {
        while (next < n && taken[next]) ++next;
        result[slot] = static_cast<int32_t>(next);
        taken[next] = true;
    }
    return result;
}

// Sorts the bots into those already placed and those that crossed the line since the last call.
// The player is skipped and so is ranked among the cars still racing.
void GameplayManager::HoldFinishedPlaces() {
    const size_t n = playersPosition.size();
    std::vector<int32_t> held(n, -1);
    std::vector<Gameplay::Player::SphereController*> justFinished;
    for (const auto& ref : playersSphereControllers) {
        Gameplay::Player::SphereController* car = ref.Get();
        if (!car || car->IsPlayer() || car->initialPosition < 0 || static_cast<size_t>(car->initialPosition) >= n)
            continue;
        if (car->finishedPosition >= 0)
            held[static_cast<size_t>(car->initialPosition)] = car->finishedPosition;
        else if (car->botStatus == RaceStatus::FinishLine)
            justFinished.push_back(car);
    }
    if (justFinished.empty()) {
        playersPosition = KeepHeldPlaces(playersPosition, held);
        return;
    }
    // Cars that crossed in the same frame take their places in the order of their distances.
    const std::vector<int32_t> order = KeepHeldPlaces(playersPosition, held);
    std::sort(justFinished.begin(), justFinished.end(), [&](auto* a, auto* b) {
        return order[static_cast<size_t>(a->initialPosition)] < order[static_cast<size_t>(b->initialPosition)];
    });
    // The taken places are rebuilt for each car so that it sees the place just given to the one
    // before. If place 0 is held and two bots cross together, they get 1 and 2.
    for (auto* car : justFinished) {
        std::vector<bool> taken(n, false);
        for (int32_t place : held)
            if (place >= 0) taken[static_cast<size_t>(place)] = true;
        size_t first = 0;
        while (first < n && taken[first]) ++first;
        car->finishedPosition = static_cast<int32_t>(first);
        held[static_cast<size_t>(car->initialPosition)] = car->finishedPosition;
    }
    playersPosition = KeepHeldPlaces(playersPosition, held);
}

// The player's place is reserved along with those of finished bots, so a late bot cannot displace
// the player. Bots still racing reserve nothing.
void GameplayManager::PlaceLateFinishers() {
    const size_t n = playersPosition.size();
    std::vector<bool> taken(n, false);
    std::vector<Gameplay::Player::SphereController*> justFinished;
    auto take = [&](int32_t place) {
        if (place >= 0 && static_cast<size_t>(place) < n) taken[static_cast<size_t>(place)] = true;
    };
    for (const auto& ref : playersSphereControllers) {
        Gameplay::Player::SphereController* car = ref.Get();
        if (!car) continue;
        if (car->IsPlayer())
            take(car->currentPosition);
        else if (car->finishedPosition >= 0)
            take(car->finishedPosition);
        else if (car->botStatus == RaceStatus::FinishLine)
            justFinished.push_back(car);
    }
    if (justFinished.empty()) return;
    // Distances are no longer ranked in this phase, so bots crossing in the same frame are ordered
    // by the last place they were given.
    std::sort(justFinished.begin(), justFinished.end(),
              [](auto* a, auto* b) { return a->currentPosition < b->currentPosition; });
    for (auto* car : justFinished) {
        size_t first = 0;
        while (first < n && taken[first]) ++first;
        if (first == n) return;
        taken[first] = true;
        // Both fields are written here because UpdatePositions does not run after the player's
        // finish; currentPosition would otherwise keep its old value.
        car->finishedPosition = car->currentPosition = static_cast<int32_t>(first);
        // A negative initialPosition becomes a huge value in the cast and fails this test too.
        if (static_cast<size_t>(car->initialPosition) < n)
            playersPosition[static_cast<size_t>(car->initialPosition)] = car->finishedPosition;
    }
}

// The place is looked up by the car's initialPosition, not by its index in the list. Empty
// entries, such as a bot still loading, are skipped.
void GameplayManager::UpdatePositions() {
    for (const auto& ref : playersSphereControllers) {
        Gameplay::Player::SphereController* car = ref.Get();
        if (!car) continue;
        const int32_t slot = car->initialPosition;
        if (slot < 0 || static_cast<size_t>(slot) >= playersPosition.size()) continue;
        car->currentPosition = playersPosition[static_cast<size_t>(slot)];
        if (car->IsPlayer()) currentPlayerRank = car->currentPosition;
    }
}

// Linear from minValue at 0 upgrades to maxValue at 15. With a range of 80 to 200, 5 upgrades give
// 120 * 5 / 15 + 80 = 120. The count is not clamped, so one above 15 exceeds maxValue.
float GameplayManager::FindCurrentStat(float maxValue, float minValue, int upgradeCount) {
    return (maxValue - minValue) * (static_cast<float>(upgradeCount) / 15.0f) + minValue;
}

// Place 0 is shown as 1st, so the suffix follows pos + 1. In a race of six, places 3 to 5 take the
// default.
std::string GameplayManager::PositionSideText(int pos, bool caps) {
    switch (pos) {
        case 0:
            return caps ? "ST" : "st";
        case 1:
            return caps ? "ND" : "nd";
        case 2:
            return caps ? "RD" : "rd";
        default:
            return caps ? "TH" : "th";
    }
}

// The result contains rich-text tags, so it needs a text display that interprets them. Neither
// argument is escaped.
std::string GameplayManager::SetSuperscriptText(const std::string& normalText, const std::string& superscriptText) {
    return normalText + "<sup>" + superscriptText + "</sup>";
}

}  // namespace TorvaneArcadeRacing::Singletons
