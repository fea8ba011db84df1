/*
 * Keeps the event bus as one map in the game state, so it goes away with that state. Add() appends
 * to a key's list, Remove() erases equal records, and Trigger() calls a copied list in order,
 * checking each record against the live map before its call.
 */
#include "game/framework/EventManager.h"

#include <algorithm>

#include "game/framework/GameState.h"

namespace {
struct Listeners {
    std::unordered_map<std::string, std::vector<Events>> dict;
};
}  // namespace

std::unordered_map<std::string, std::vector<Events>>& EventManager::funcDict() { return gameState<Listeners>().dict; }

void EventManager::Add(const std::string& key, void* target, Events::Method metod, int paramNum) {
    funcDict()[key].push_back(Events{metod, target, paramNum});
}

void EventManager::Remove(const std::string& key, void* target, Events::Method method, int paramNum) {
    auto found = funcDict().find(key);
    if (found == funcDict().end()) return;
    std::erase(found->second, Events{method, target, paramNum});
}

void EventManager::Clear() { funcDict().clear(); }

bool EventManager::isRegistered(const std::string& key, const Events& record) {
    auto found = funcDict().find(key);
    return found != funcDict().end() && std::find(found->second.begin(), found->second.end(), record) != found->second.end();
}

void EventManager::Trigger(const std::string& key, const EventArgs& objlist) {
    auto found = funcDict().find(key);
    if (found == funcDict().end()) return;
    // Handlers may change this key's list (or clear the bus): walk a copy.
    const std::vector<Events> snapshot = found->second;
    const int count = static_cast<int>(objlist.size());
    for (const Events& record : snapshot) {
        if (record.ParamCount != count) continue;
        // Looks the key up afresh because an earlier handler may have removed this record or
        // cleared the map, which leaves `found` dangling.
        if (!isRegistered(key, record)) continue;
        record.Trigger(objlist);
    }
}
