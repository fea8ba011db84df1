#pragma once
// One handler registered on the event bus: the method to call, the object to
// call it on (nullptr for a free function) and the number of arguments it was
// registered with. Arguments travel as a list of std::any, so a bus key can
// carry any types without the bus knowing them.
#include <any>
#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

using EventArgs = std::vector<std::any>;

class Events {
public:
    // A free or member function that keeps its identity, so that naming the
    // same function again (to remove it) finds the record made when adding it.
    class Method {
    public:
        template <class C, class... Args>
        Method(void (C::*method)(Args...)) : Method(method, &callMember<C, Args...>, sizeof...(Args)) {}
        template <class C, class... Args>
        Method(void (C::*method)(Args...) const) : Method(method, &callConstMember<C, Args...>, sizeof...(Args)) {}
        template <class... Args>
        Method(void (*function)(Args...)) : Method(function, &callFree<Args...>, sizeof...(Args)) {}

        int parameterCount() const { return parameterCount_; }

        // Calls the function on `target` (ignored for a free function). Throws
        // std::invalid_argument when the argument count or the target does not
        // fit, std::bad_any_cast when an argument's type does not.
        void invoke(void* target, const EventArgs& args) const {
            if (static_cast<int>(args.size()) != parameterCount_)
                throw std::invalid_argument("event handler takes " + std::to_string(parameterCount_) +
                                            " arguments, given " + std::to_string(args.size()));
            call_(target, address_, args);
        }

        friend bool operator==(const Method& a, const Method& b) {
            return a.signature_ == b.signature_ && a.address_ == b.address_;
        }

    private:
        // Large enough for a member function pointer (two words on this ABI).
        using Address = std::array<unsigned char, 2 * sizeof(void*)>;
        using Caller = void (*)(void* target, const Address& address, const EventArgs& args);

        template <class Fn>
        Method(Fn function, Caller call, int parameterCount)
            : signature_(typeid(Fn)), parameterCount_(parameterCount), call_(call) {
            static_assert(sizeof(Fn) <= sizeof(Address));
            std::memcpy(address_.data(), &function, sizeof(Fn));
        }

        template <class Fn>
        static Fn restore(const Address& address) {
            Fn function;
            std::memcpy(&function, address.data(), sizeof(Fn));
            return function;
        }

        // Handlers read their arguments; a std::any parameter takes the raw value.
        template <class Param>
        static decltype(auto) argument(const std::any& value) {
            using Value = std::remove_cvref_t<Param>;
            static_assert(!std::is_lvalue_reference_v<Param> || std::is_const_v<std::remove_reference_t<Param>>,
                          "event handlers take their arguments by value or by const reference");
            if constexpr (std::is_same_v<Value, std::any>) {
                return (value);
            } else {
                return std::any_cast<const Value&>(value);
            }
        }

        template <class C>
        static C* member(void* target) {
            if (!target) throw std::invalid_argument("event handler is a member function without a target");
            return static_cast<C*>(target);
        }

        template <class C, class... Args>
        static void callMember(void* target, const Address& address, const EventArgs& args) {
            auto method = restore<void (C::*)(Args...)>(address);
            C* object = member<C>(target);
            [&]<size_t... I>(std::index_sequence<I...>) { (object->*method)(argument<Args>(args[I])...); }
            (std::index_sequence_for<Args...>{});
        }

        template <class C, class... Args>
        static void callConstMember(void* target, const Address& address, const EventArgs& args) {
            auto method = restore<void (C::*)(Args...) const>(address);
            const C* object = member<C>(target);
            [&]<size_t... I>(std::index_sequence<I...>) { (object->*method)(argument<Args>(args[I])...); }
            (std::index_sequence_for<Args...>{});
        }

        template <class... Args>
        static void callFree(void*, const Address& address, const EventArgs& args) {
            auto function = restore<void (*)(Args...)>(address);
            [&]<size_t... I>(std::index_sequence<I...>) { function(argument<Args>(args[I])...); }
            (std::index_sequence_for<Args...>{});
        }

        std::type_index signature_;
        Address address_{};
        int parameterCount_;
        Caller call_;
    };

    Method info;
    void* Target = nullptr;
    int32_t ParamCount = 0;

    void Trigger(const EventArgs& objList) const { info.invoke(Target, objList); }

    friend bool operator==(const Events& a, const Events& b) {
        return a.info == b.info && a.Target == b.Target && a.ParamCount == b.ParamCount;
    }
};
