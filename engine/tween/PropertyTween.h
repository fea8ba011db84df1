#pragma once
// A tween of a plain value (float, Vec3 or Color) read and written through a
// getter and a setter, such as a component's field or a material's colour.
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

// Exactly `from` at 0 and exactly `to` at 1, so a tween lands on its end value.
inline float interpolate(float from, float to, float k) { return from * (1 - k) + to * k; }
inline Vec3 interpolate(const Vec3& from, const Vec3& to, float k) { return from * (1 - k) + to * k; }
inline Color interpolate(const Color& from, const Color& to, float k) {
    return {interpolate(from.r, to.r, k), interpolate(from.g, to.g, k), interpolate(from.b, to.b, k),
            interpolate(from.a, to.a, k)};
}

template <class T>
class PropertyTween final : public Tween {
public:
    using Getter = std::function<T()>;
    using Setter = std::function<void(T)>;

    // The getter and setter are called only while `target` lives.
    PropertyTween(Handle<Object> target, Getter getter, Setter setter, T end, float duration)
        : Tween(target, duration), getter_(std::move(getter)), setter_(std::move(setter)), end_(end) {}

private:
    void begin() override { start_ = getter_(); }
    void apply(float progress) override { setter_(interpolate(start_, end_, eased(progress))); }

    Getter getter_;
    Setter setter_;
    T start_{};
    T end_;
};

}  // namespace engine
