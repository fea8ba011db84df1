#pragma once
// The process-wide event bus: a text key (case-sensitive) maps to its
// handlers in registration order. A trigger calls only the handlers whose
// parameter count equals the number of arguments given. Main thread only.
//
// Handlers may add or remove handlers of the key being triggered: the
// trigger walks the list as it was when it began, so handlers added meanwhile
// are first called by the next trigger, and a handler removed by an earlier
// one of the same trigger is skipped (its target may already be gone).
#include <concepts>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/framework/Events.h"

class EventManager {
public:
    EventManager() = delete;

    template <class T, class C, class... Args>
    requires std::derived_from<T, C>
    static void Add(const std::string& key, T* target, void (C::*method)(Args...)) {
        static_assert(sizeof...(Args) <= 4, "event handlers take at most four arguments");
        Add(key, static_cast<C*>(target), Events::Method(method), sizeof...(Args));
    }
    template <class T, class C, class... Args>
    requires std::derived_from<T, C>
    static void Add(const std::string& key, T* target, void (C::*method)(Args...) const) {
        static_assert(sizeof...(Args) <= 4, "event handlers take at most four arguments");
        Add(key, static_cast<C*>(target), Events::Method(method), sizeof...(Args));
    }
    template <class... Args>
    static void Add(const std::string& key, void (*function)(Args...)) {
        static_assert(sizeof...(Args) <= 4, "event handlers take at most four arguments");
        Add(key, nullptr, Events::Method(function), sizeof...(Args));
    }
    // Duplicates are kept and each copy is called.
    static void Add(const std::string& key, void* target, Events::Method metod, int paramNum);

    template <class T, class C, class... Args>
    requires std::derived_from<T, C>
    static void Remove(const std::string& key, T* target, void (C::*method)(Args...)) {
        Remove(key, static_cast<C*>(target), Events::Method(method), sizeof...(Args));
    }
    template <class T, class C, class... Args>
    requires std::derived_from<T, C>
    static void Remove(const std::string& key, T* target, void (C::*method)(Args...) const) {
        Remove(key, static_cast<C*>(target), Events::Method(method), sizeof...(Args));
    }
    template <class... Args>
    static void Remove(const std::string& key, void (*function)(Args...)) {
        Remove(key, nullptr, Events::Method(function), sizeof...(Args));
    }
    // Removes every copy of the handler; the key's (possibly empty) list stays.
    static void Remove(const std::string& key, void* target, Events::Method method, int paramNum);

    static void Clear();

    static void Trigger(const std::string& key) { Trigger(key, EventArgs{}); }
    template <class... Ts>
    requires(sizeof...(Ts) >= 1 && sizeof...(Ts) <= 4 &&
             !(sizeof...(Ts) == 1 && (std::is_same_v<std::remove_cvref_t<Ts>, EventArgs> &&
                                      ...))) static void Trigger(const std::string& key, Ts&&... args) {
        Trigger(key, EventArgs{pack(std::forward<Ts>(args))...});
    }
    // An error thrown by a handler ends the trigger and reaches the caller.
    static void Trigger(const std::string& key, const EventArgs& objlist);

    static const std::unordered_map<std::string, std::vector<Events>>& FuncDict() { return funcDict(); }

private:
    static std::unordered_map<std::string, std::vector<Events>>& funcDict();
    static bool isRegistered(const std::string& key, const Events& record);

    // Text literals travel as std::string so that handlers can take text.
    template <class T>
    static std::any pack(T&& value) {
        if constexpr (std::is_convertible_v<T, const char*>) {
            return std::string(value);
        } else {
            return std::any(std::forward<T>(value));
        }
    }
};
