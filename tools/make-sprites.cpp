// Draws the interface sprites of assets/Sprites/UI/ from shapes, so they need
// no drawing program and stay consistent: soft bottom shadows, a light top
// highlight, white icons. Built and run by tools/make-sprites.sh; the PNGs are
// committed, so run it only to change them.
//
// Shapes are signed distance functions (negative inside, in pixels); each is
// filled with one-pixel antialiasing and composited over what is there.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

constexpr float kPi = 3.14159265f;

struct V2 {
    float x, y;
};
V2 operator+(V2 a, V2 b) { return {a.x + b.x, a.y + b.y}; }
V2 operator-(V2 a, V2 b) { return {a.x - b.x, a.y - b.y}; }
V2 operator*(V2 a, float s) { return {a.x * s, a.y * s}; }
float dot(V2 a, V2 b) { return a.x * b.x + a.y * b.y; }
float length(V2 a) { return std::sqrt(dot(a, a)); }
// Because y points down, positive degrees turn clockwise on screen: (1, 0) turned by 90 becomes
// (0, 1), from right to down.
V2 rotate(V2 p, float degrees) {
    const float r = degrees * kPi / 180, c = std::cos(r), s = std::sin(r);
    return {p.x * c - p.y * s, p.x * s + p.y * c};
}

struct Rgba {
    float r, g, b, a;
};
// Takes the colour as 0xRRGGBB with alpha apart, not premultiplied: 0xFF8A2B gives red 1, green
// 138/255 = 0.54 and blue 43/255 = 0.17.
Rgba hex(unsigned rgb, float a = 1) {
    return {((rgb >> 16) & 255) / 255.0f, ((rgb >> 8) & 255) / 255.0f, (rgb & 255) / 255.0f, a};
}
// Blends alpha along with the colour. t is not clamped here, so the caller keeps it within 0 to 1.
Rgba mix(Rgba a, Rgba b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

using Sdf = std::function<float(V2)>;
using Paint = std::function<Rgba(V2)>;

Sdf circle(V2 c, float r) {
    return [=](V2 p) { return length(p - c) - r; };
}
// Axis-aligned box from its top-left corner and size, with rounded corners.
Sdf roundBox(V2 topLeft, V2 size, float radius) {
    // q measures from the corner of an inner box shrunk by the radius. Beyond that corner the
    // length term gives the distance, inside it the min term does, and taking off the radius
    // rounds the result. For a 100x40 box with radius 10, the centre has q = (-40, -10) and gets
    // -10 - 10 = -20, the distance to the nearest long side. The radius must not exceed half the
    // shorter side.
    const V2 half = size * 0.5f, centre = topLeft + half;
    return [=](V2 p) {
        const V2 q{std::abs(p.x - centre.x) - half.x + radius, std::abs(p.y - centre.y) - half.y + radius};
        const V2 outside{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
        return length(outside) + std::min(std::max(q.x, q.y), 0.0f) - radius;
    };
}
// A line from a to b with round ends, `width` thick.
Sdf segment(V2 a, V2 b, float width) {
    return [=](V2 p) {
        const V2 pa = p - a, ba = b - a;
        // h is how far along the line the nearest point lies, 0 at a and 1 at b; the clamp is what
        // makes the ends round. The two points must differ, or this divides by zero.
        const float h = std::clamp(dot(pa, ba) / dot(ba, ba), 0.0f, 1.0f);
        return length(pa - ba * h) - width * 0.5f;
    };
}
// A closed polygon (any winding).
Sdf polygon(std::vector<V2> v) {
    // Tracks the smallest squared distance to an edge and takes one root at the end. The sign
    // starts as outside and flips at each edge crossed by a horizontal ray from p, so an odd
    // number of crossings means inside. Neighbouring points must differ, since an edge of no
    // length divides by zero.
    return [v](V2 p) {
        float d = dot(p - v[0], p - v[0]);
        float sign = 1;
        // j trails i by one and starts at the last point, so the closing edge is covered too.
        for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
            const V2 e = v[j] - v[i], w = p - v[i];
            const V2 b = w - e * std::clamp(dot(w, e) / dot(e, e), 0.0f, 1.0f);
            d = std::min(d, dot(b, b));
            // One comparison includes equality and the other does not, so a corner exactly level
            // with p is not counted for both of its edges. All three true is a crossing by an edge
            // running down the screen, all three false one by an edge running up, which is why
            // winding does not matter.
            const bool c1 = p.y >= v[i].y, c2 = (p.y < v[j].y), c3 = (e.x * w.y > e.y * w.x);
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) sign = -sign;
        }
        return sign * std::sqrt(d);
    };
}
// A ring of radius r and `width`, between two angles (degrees, clockwise
// from the +x axis on screen, y down), with round ends.
Sdf arc(V2 c, float r, float width, float fromDeg, float toDeg) {
    return [=](V2 p) {
        const V2 d = p - c;
        // atan2 gives -180 to 180, and the loop only ever raises the angle, so fromDeg must not be
        // below -180. For an arc from -40 to 250, a point at -90 becomes 270 and falls in the gap,
        // while one at -170 becomes 190 and lies on the ring.
        float a = std::atan2(d.y, d.x) * 180 / kPi;
        while (a < fromDeg) a += 360;
        // Within the sweep the nearest point of the centre line is straight along the radius.
        if (a <= toDeg) return std::abs(length(d) - r) - width * 0.5f;
        auto end = [&](float deg) {
            const float rad = deg * kPi / 180;
            return length(p - (c + V2{std::cos(rad), std::sin(rad)} * r)) - width * 0.5f;
        };
        // In the gap the nearest part is one of the two end discs, which also form the round ends.
        return std::min(end(fromDeg), end(toDeg));
    };
}
// The nearer of two shapes wins. Overlapping parts become one silhouette, so a translucent fill
// does not darken where they meet.
Sdf unite(Sdf a, Sdf b) {
    return [=](V2 p) { return std::min(a(p), b(p)); };
}
// Negating b swaps its inside and outside, so the maximum is negative only in a and out of b. The
// edge is right, but away from it the value can fall short of the true distance, which matters for
// wide soft fills.
Sdf subtract(Sdf a, Sdf b) {
    return [=](V2 p) { return std::max(a(p), -b(p)); };
}
// Moves the shape by `by`, which means looking it up at a point moved the other way.
Sdf offset(Sdf a, V2 by) {
    return [=](V2 p) { return a(p - by); };
}
// Lowers the distance everywhere, so the edge moves out by that many pixels and outer corners
// become rounded; 0 changes nothing.
Sdf grow(Sdf a, float by) {
    return [=](V2 p) { return a(p) - by; };
}

Paint solid(Rgba c) {
    return [=](V2) { return c; };
}
// Holds the top colour above y0 and the bottom colour below y1; the two heights must differ.
Paint vertical(Rgba top, Rgba bottom, float y0, float y1) {
    return [=](V2 p) { return mix(top, bottom, std::clamp((p.y - y0) / (y1 - y0), 0.0f, 1.0f)); };
}

class Canvas {
public:
    // Starts fully transparent, so whatever no shape covers stays clear in the PNG.
    Canvas(int w, int h) : w_(w), h_(h), px_(size_t(w) * h, Rgba{0, 0, 0, 0}) {}
    int width() const { return w_; }
    int height() const { return h_; }

    // Fills the shape; `soft` > 1 blurs its edge over that many pixels (shadows).
    void fill(const Sdf& shape, const Paint& paint, float soft = 1) {
        for (int y = 0; y < h_; ++y) {
            for (int x = 0; x < w_; ++x) {
                // Samples the middle of the pixel, so a shape edge on a whole coordinate falls
                // between two pixels and stays sharp.
                const V2 p{x + 0.5f, y + 0.5f};
                const float d = shape(p);
                // Half covered on the edge itself, fading over `soft` pixels centred on it. With
                // soft = 1, d = -0.5 gives 1 and d = 0.5 gives 0; with soft = 18 the fade runs
                // from 9 pixels inside to 9 outside.
                const float coverage = std::clamp(0.5f - d / soft, 0.0f, 1.0f);
                if (coverage <= 0) continue;
                Rgba c = paint(p);
                // Coverage scales alpha alone, because paints return straight colours and over()
                // does the multiplying.
                c.a *= coverage;
                over(px_[size_t(y) * w_ + x], c);
            }
        }
    }
    void fill(const Sdf& shape, Rgba colour) { fill(shape, solid(colour)); }
    // Draws a blurred, bluish dark copy moved down by dy, so it has to come before the shape it
    // belongs to. With blur 18 the shape grows by 4.5 and the fade adds 9, so the shadow reaches
    // 13.5 pixels past the outline before the move.
    void shadow(const Sdf& shape, float dy, float blur, float alpha) {
        fill(offset(grow(shape, blur * 0.25f), {0, dy}), solid({0.05f, 0.1f, 0.2f, alpha}), blur);
    }

    bool save(const std::string& path) const {
        std::vector<unsigned char> bytes(px_.size() * 4);
        for (size_t i = 0; i < px_.size(); ++i) {
            const Rgba& c = px_[i];
            // Stored premultiplied while drawing; PNG wants straight alpha.
            const float a = c.a > 0 ? c.a : 1;
            // A clear pixel divides by 1 instead of 0. White painted at alpha 0.28 on an empty
            // canvas is held as 0.28, divides back to 1 and is written as 255 with alpha 71.
            bytes[i * 4 + 0] = to8(c.r / a);
            bytes[i * 4 + 1] = to8(c.g / a);
            bytes[i * 4 + 2] = to8(c.b / a);
            bytes[i * 4 + 3] = to8(c.a);
        }
        // The last argument is the length of a row in bytes; the result is false when the file
        // could not be written.
        return stbi_write_png(path.c_str(), w_, h_, 4, bytes.data(), w_ * 4) != 0;
    }

private:
    // Rounds to the nearest step, so 0.5 becomes 128; the clamp keeps small float overshoots from
    // wrapping around.
    static unsigned char to8(float v) { return (unsigned char)std::lround(std::clamp(v, 0.0f, 1.0f) * 255); }
    // Puts a straight-alpha source over a premultiplied destination and leaves the result
    // premultiplied. Black at alpha 0.18 over opaque white gives 0.82 in each colour and alpha
    // 0.18 + 0.82 = 1.
    static void over(Rgba& dst, Rgba src) {
        const float k = 1 - src.a;
        dst = {src.r * src.a + dst.r * k, src.g * src.a + dst.g * k, src.b * src.a + dst.b * k, src.a + dst.a * k};
    }
    int w_, h_;
    // Rows from the top down, pixel (x, y) at y * w_ + x, with colours already multiplied by
    // alpha.
    std::vector<Rgba> px_;
};

const Rgba kWhite = hex(0xFFFFFF);

// A glossy casual-game button: soft shadow, a darker base edge under a
// gradient face, and a light band along the top.
void button(Canvas& c, const Sdf& face, Rgba top, Rgba bottom, Rgba edge, float y0, float y1) {
    // Painted from back to front; each later layer hides the middle of the one before.
    c.shadow(face, 14, 18, 0.28f);
    // The same outline 10 pixels lower. The face then covers it except for a lip along the bottom.
    c.fill(offset(face, {0, 10}), edge);
    c.fill(face, vertical(top, bottom, y0, y1));
    const float band = (y1 - y0) * 0.42f;
    // Cutting a lowered copy out of the face leaves a strip that follows its top edge. For a face
    // from 4 to 144 the band is 58.8, so the strip is 29.4 pixels deep at the middle.
    c.fill(subtract(face, offset(face, {0, band * 0.5f})), solid({1, 1, 1, 0.28f}));
}

// Pill buttons: 420x180 with room for the shadow under a 400x150 face.
struct Palette {
    unsigned top, bottom, edge;
};
// Sizes other than the default keep the same fixed margins, since the edge and shadow of button()
// are in pixels and do not scale.
void pill(const std::string& path, Palette p, float w = 420, float h = 180) {
    Canvas c{int(w), int(h)};
    const float faceH = h - 30;
    // The radius is half the face's height, which makes the ends full half circles. At 420x180 the
    // face spans y 4 to 144, the edge ends at 154 and the shadow at 171.5.
    const Sdf face = roundBox({10, 4}, {w - 20, faceH - 10}, (faceH - 10) * 0.5f);
    button(c, face, hex(p.top), hex(p.bottom), hex(p.edge), 4, faceH - 6);
    c.save(path);
}
// The centre sits above the middle to leave room for the edge below: at 200 the radius is 84 and
// the face spans y 8 to 176.
void roundButton(const std::string& path, Palette p, float size = 200) {
    Canvas c{int(size), int(size)};
    const float r = size * 0.42f;
    const Sdf face = circle({size * 0.5f, size * 0.46f}, r);
    button(c, face, hex(p.top), hex(p.bottom), hex(p.edge), size * 0.46f - r, size * 0.46f + r);
    c.save(path);
}

// Icons are drawn white on 160x160 (scaled by the widget that shows them).
void icon(const std::string& path, const std::function<void(Canvas&)>& draw, int size = 160) {
    Canvas c(size, size);
    draw(c);
    c.save(path);
}

// Like the other shapes that take s, this uses fractions of the canvas side. The triangle sits
// right of the middle so that its centre of mass, at 0.49 s, looks centred.
Sdf playShape(float s) { return polygon({{s * 0.34f, s * 0.22f}, {s * 0.80f, s * 0.5f}, {s * 0.34f, s * 0.78f}}); }

Sdf retryShape(float s) {
    const V2 c{s * 0.5f, s * 0.52f};
    // Sweeps 290 degrees clockwise and leaves a gap of 70 near the top, between 250 and 320, which
    // is -40 again.
    const Sdf ring = arc(c, s * 0.28f, s * 0.11f, -40, 250);
    // Arrow head at the -40 degree end, pointing along the turn.
    const float a = -40 * kPi / 180;
    // The middle of the ring's end, which the arrow head is placed around so that it covers the
    // round cap.
    const V2 tip = c + V2{std::cos(a), std::sin(a)} * (s * 0.28f);
    const Sdf head = polygon({tip + V2{-s * 0.02f, -s * 0.2f}, tip + V2{s * 0.17f, s * 0.04f}, tip + V2{-s * 0.14f, s * 0.1f}});
    return unite(ring, head);
}

// The first triangle's point reaches 0.04 s into the second, and the second's 0.02 s into the bar,
// so the three join into one mark.
Sdf skipShape(float s) {
    const Sdf a = polygon({{s * 0.18f, s * 0.26f}, {s * 0.5f, s * 0.5f}, {s * 0.18f, s * 0.74f}});
    const Sdf b = polygon({{s * 0.46f, s * 0.26f}, {s * 0.78f, s * 0.5f}, {s * 0.46f, s * 0.74f}});
    const Sdf bar = roundBox({s * 0.76f, s * 0.26f}, {s * 0.08f, s * 0.48f}, s * 0.03f);
    return unite(unite(a, b), bar);
}

// The neck overlaps the globe, while gaps of 0.02 s, about 3 pixels at 160, keep the two base
// strips apart.
Sdf bulbShape(float s) {
    const Sdf globe = circle({s * 0.5f, s * 0.4f}, s * 0.25f);
    const Sdf neck = polygon({{s * 0.33f, s * 0.52f}, {s * 0.67f, s * 0.52f}, {s * 0.6f, s * 0.7f}, {s * 0.4f, s * 0.7f}});
    const Sdf base1 = roundBox({s * 0.38f, s * 0.72f}, {s * 0.24f, s * 0.06f}, s * 0.03f);
    const Sdf base2 = roundBox({s * 0.41f, s * 0.8f}, {s * 0.18f, s * 0.06f}, s * 0.03f);
    return unite(unite(globe, neck), unite(base1, base2));
}

Sdf carShape(float s) {
    const Sdf body = roundBox({s * 0.1f, s * 0.45f}, {s * 0.8f, s * 0.22f}, s * 0.08f);
    const Sdf cabin = polygon({{s * 0.26f, s * 0.47f}, {s * 0.36f, s * 0.28f}, {s * 0.64f, s * 0.28f}, {s * 0.76f, s * 0.47f}});
    const Sdf window = polygon({{s * 0.33f, s * 0.45f}, {s * 0.4f, s * 0.33f}, {s * 0.62f, s * 0.33f}, {s * 0.69f, s * 0.45f}});
    const Sdf wheels = unite(circle({s * 0.3f, s * 0.7f}, s * 0.1f), circle({s * 0.7f, s * 0.7f}, s * 0.1f));
    const Sdf hubs = unite(circle({s * 0.3f, s * 0.7f}, s * 0.04f), circle({s * 0.7f, s * 0.7f}, s * 0.04f));
    const Sdf gaps = unite(circle({s * 0.3f, s * 0.7f}, s * 0.13f), circle({s * 0.7f, s * 0.7f}, s * 0.13f));
    // The order matters: the wider gaps are cut from the body first and the wheels added
    // afterwards, or the cut would remove them as well. Radii of 0.13 s and 0.1 s leave a clear
    // ring of 0.03 s, 4.8 pixels at 160, around each wheel.
    return unite(subtract(subtract(unite(body, cabin), window), gaps), subtract(wheels, hubs));
}

Sdf truckShape(float s) {
    const Sdf box = roundBox({s * 0.08f, s * 0.26f}, {s * 0.52f, s * 0.4f}, s * 0.04f);
    const Sdf cab = polygon({{s * 0.63f, s * 0.36f}, {s * 0.8f, s * 0.36f}, {s * 0.92f, s * 0.5f}, {s * 0.92f, s * 0.66f}, {s * 0.63f, s * 0.66f}});
    const Sdf window = polygon({{s * 0.68f, s * 0.41f}, {s * 0.78f, s * 0.41f}, {s * 0.86f, s * 0.5f}, {s * 0.68f, s * 0.5f}});
    const Sdf wheels = unite(circle({s * 0.26f, s * 0.72f}, s * 0.1f), circle({s * 0.76f, s * 0.72f}, s * 0.1f));
    const Sdf hubs = unite(circle({s * 0.26f, s * 0.72f}, s * 0.04f), circle({s * 0.76f, s * 0.72f}, s * 0.04f));
    const Sdf gaps = unite(circle({s * 0.26f, s * 0.72f}, s * 0.13f), circle({s * 0.76f, s * 0.72f}, s * 0.13f));
    // Same order as in carShape. The box ends at 0.60 s and the cab begins at 0.63 s, so they read
    // as two parts.
    return unite(subtract(subtract(unite(box, cab), window), gaps), subtract(wheels, hubs));
}

Sdf closeShape(float s) {
    return unite(segment({s * 0.3f, s * 0.3f}, {s * 0.7f, s * 0.7f}, s * 0.12f),
                 segment({s * 0.7f, s * 0.3f}, {s * 0.3f, s * 0.7f}, s * 0.12f));
}

Sdf speakerShape(float s) {
    return polygon({{s * 0.16f, s * 0.4f}, {s * 0.32f, s * 0.4f}, {s * 0.52f, s * 0.22f}, {s * 0.52f, s * 0.78f},
                    {s * 0.32f, s * 0.6f}, {s * 0.16f, s * 0.6f}});
}

// Ten corners 36 degrees apart, alternating between the full radius and 0.47 of it. The first
// points straight up at -90, and a positive tilt leans the star clockwise.
Sdf starShape(V2 c, float r, float tilt) {
    std::vector<V2> v;
    for (int i = 0; i < 10; ++i) {
        const float a = (-90 + tilt + i * 36) * kPi / 180;
        const float rr = i % 2 ? r * 0.47f : r;
        v.push_back(c + V2{std::cos(a), std::sin(a)} * rr);
    }
    return polygon(v);
}

// The white icon with a soft dark outline so it reads on any background.
void whiteIcon(Canvas& c, const Sdf& shape) {
    // Grown by 2 and faded over 4, the outline reaches 4 pixels out; moved down by 4, it shows
    // below the icon and hardly above it.
    c.fill(offset(grow(shape, 2), {0, 4}), solid({0, 0, 0, 0.18f}), 4);
    c.fill(shape, kWhite);
}

void drawHand(Canvas& c) {
    // A white glove pointing up and to the left, with a dark outline.
    const float s = float(c.width());
    // Growing after the parts are joined gives the glove a single outline, with no lines where the
    // fingers meet the palm.
    auto hand = [s](float g) {
        Sdf palm = roundBox({s * 0.34f, s * 0.44f}, {s * 0.42f, s * 0.4f}, s * 0.14f);
        Sdf index = segment({s * 0.42f, s * 0.5f}, {s * 0.42f, s * 0.12f}, s * 0.15f);
        Sdf f2 = segment({s * 0.56f, s * 0.52f}, {s * 0.56f, s * 0.4f}, s * 0.14f);
        Sdf f3 = segment({s * 0.68f, s * 0.55f}, {s * 0.68f, s * 0.44f}, s * 0.13f);
        Sdf thumb = segment({s * 0.4f, s * 0.66f}, {s * 0.24f, s * 0.52f}, s * 0.14f);
        Sdf all = unite(unite(unite(palm, index), unite(f2, f3)), thumb);
        return grow(all, g);
    };
    auto tilted = [&](float g) {
        Sdf h = hand(g);
        const V2 pivot{s * 0.5f, s * 0.5f};
        // Turning the sampled point clockwise turns the picture the other way, so the upright
        // finger leans 20 degrees to the left.
        return Sdf([=](V2 p) { return h(rotate(p - pivot, 20) + pivot); });
    };
    c.fill(offset(tilted(6), {6, 10}), solid({0, 0, 0, 0.22f}), 10);
    // The dark copy is 7 pixels larger, so the white glove drawn over it leaves a rim of that
    // width.
    c.fill(tilted(7), hex(0x3A3F55));
    c.fill(tilted(0), vertical(kWhite, hex(0xE4E9F2), 0, s));
    // Tap ripple at the fingertip.
    c.fill(arc({s * 0.32f, s * 0.14f}, s * 0.1f, s * 0.025f, -180, 180), solid({1, 1, 1, 0.9f}));
}

void drawDial(Canvas& c) {
    // An upper half-circle speedometer, centre at the bottom middle.
    const float w = float(c.width());
    const V2 centre{w * 0.5f, w * 0.5f};
    const float r = w * 0.44f;
    // Cuts the disc a little below its centre, not through it. At a width of 420 the centre is at
    // y = 210 and the cut at 235.2, so the canvas needs to be at least that high.
    const Sdf half = subtract(circle(centre, r + w * 0.04f), roundBox({0, centre.y + w * 0.06f}, {w, w}, 0));
    c.shadow(half, 8, 14, 0.25f);
    c.fill(half, vertical(hex(0x2E3A59), hex(0x1D2540), 0, centre.y));
    // Coloured speed bands from slow (left) to fast (right).
    const Rgba bands[] = {hex(0x5BD46A), hex(0xA6DA4E), hex(0xF8D34A), hex(0xF99C3C), hex(0xF2554E)};
    for (int i = 0; i < 5; ++i) {
        // The half turn is split into five slices of 36 degrees, the first running from -178 to
        // -146 and the second starting at -142. The round ends reach nearly 4 degrees further, so
        // neighbouring bands meet, with the later one on top.
        const float a0 = -180 + i * 36 + 2, a1 = a0 + 32;
        c.fill(arc(centre, r * 0.86f, w * 0.05f, a0, a1), bands[i]);
    }
    // Eleven marks 18 degrees apart cover both ends of the scale; the even ones are longer and
    // thicker.
    for (int i = 0; i <= 10; ++i) {
        const float a = (-180 + i * 18) * kPi / 180;
        const V2 dir{std::cos(a), std::sin(a)};
        const float inner = i % 2 ? r * 0.66f : r * 0.62f;
        c.fill(segment(centre + dir * inner, centre + dir * (r * 0.74f), i % 2 ? w * 0.012f : w * 0.02f),
               solid({1, 1, 1, 0.9f}));
    }
}

void drawNeedle(Canvas& c) {
    // Square, turning about its centre; at rest it points left (speed 0).
    const float s = float(c.width());
    const V2 centre{s * 0.5f, s * 0.5f};
    // The point is 0.44 s from the centre, the same fraction as the dial's radius, so the two
    // match when drawn at the same width. A short tail passes the centre.
    const Sdf needle = polygon({{s * 0.06f, s * 0.5f}, {s * 0.5f, s * 0.47f}, {s * 0.56f, s * 0.5f}, {s * 0.5f, s * 0.53f}});
    c.fill(offset(needle, {0, 4}), solid({0, 0, 0, 0.3f}), 4);
    c.fill(needle, vertical(hex(0xFF6B5B), hex(0xE23D32), s * 0.47f, s * 0.53f));
    // The hub comes after the needle to cover its widest part at the turning point.
    c.fill(circle(centre, s * 0.07f), hex(0xFFFFFF));
    c.fill(circle(centre, s * 0.04f), hex(0xE23D32));
}

void drawBanner(Canvas& c, Rgba top, Rgba bottom, Rgba tail, bool stars) {
    const float w = float(c.width()), h = float(c.height());
    // The band's top and height. At 860x360 it runs from y = 162 to 306.
    const float by = h * 0.45f, bh = h * 0.4f;
    // Ribbon tails behind the band.
    const Sdf left = polygon({{0, by + bh * 0.25f}, {w * 0.16f, by + bh * 0.25f}, {w * 0.16f, by + bh * 1.15f}, {0, by + bh * 1.15f}, {w * 0.06f, by + bh * 0.7f}});
    const Sdf right = polygon({{w, by + bh * 0.25f}, {w * 0.84f, by + bh * 0.25f}, {w * 0.84f, by + bh * 1.15f}, {w, by + bh * 1.15f}, {w * 0.94f, by + bh * 0.7f}});
    // One shadow for both tails, then the tails, then the band's own shadow, so that the band also
    // darkens the tails it lies on.
    c.shadow(unite(left, right), 6, 10, 0.2f);
    c.fill(left, tail);
    c.fill(right, tail);
    const Sdf band = roundBox({w * 0.08f, by}, {w * 0.84f, bh}, bh * 0.18f);
    c.shadow(band, 8, 14, 0.25f);
    c.fill(band, vertical(top, bottom, by, by + bh));
    c.fill(subtract(band, offset(band, {0, bh * 0.18f})), solid({1, 1, 1, 0.3f}));
    if (stars) {
        // The middle star is larger and sits higher, and the outer two lean away from it.
        const V2 pos[] = {{w * 0.3f, h * 0.26f}, {w * 0.5f, h * 0.19f}, {w * 0.7f, h * 0.26f}};
        const float size[] = {h * 0.15f, h * 0.19f, h * 0.15f};
        const float tilt[] = {-12, 0, 12};
        for (int i = 0; i < 3; ++i) {
            const Sdf star = starShape(pos[i], size[i], tilt[i]);
            c.shadow(star, 6, 10, 0.25f);
            // Five pixels larger than the star, so it stays visible as a darker gold rim.
            c.fill(grow(star, 5), hex(0xE7A21B));
            c.fill(star, vertical(hex(0xFFF07A), hex(0xFFC21F), pos[i].y - size[i], pos[i].y + size[i]));
        }
    } else {
        // A cracked, tilted grey star for a lost level.
        const V2 p{w * 0.5f, h * 0.22f};
        const float r = h * 0.17f;
        const Sdf star = starShape(p, r, -14);
        // A narrow zigzag strip from the star's top to its bottom, used only to cut with.
        const Sdf crack = polygon({{p.x - r * 0.1f, p.y - r}, {p.x + r * 0.12f, p.y - r * 0.2f}, {p.x - r * 0.08f, p.y + r * 0.1f}, {p.x + r * 0.08f, p.y + r}, {p.x - r * 0.02f, p.y + r}, {p.x - r * 0.2f, p.y + r * 0.1f}, {p.x + r * 0.0f, p.y - r * 0.2f}, {p.x - r * 0.2f, p.y - r}});
        c.shadow(star, 6, 10, 0.2f);
        c.fill(subtract(grow(star, 5), crack), hex(0x8A94A8));
        // The crack is cut 4 pixels wider on each side here than in the darker layer below, so
        // that layer lines its edges. Through the crack itself only the shadow shows.
        c.fill(subtract(star, grow(crack, 4)), vertical(hex(0xD8DEE9), hex(0xAEB8C8), p.y - r, p.y + r));
    }
}

void drawLock(Canvas& c) {
    const float s = float(c.width());
    const Sdf shackle = arc({s * 0.5f, s * 0.42f}, s * 0.18f, s * 0.08f, -180, 0);
    // The legs stand at 0.5 s plus and minus the shackle's radius of 0.18 s, so they continue its
    // ends, and they stop inside the body, which is painted over them.
    const Sdf legs = unite(segment({s * 0.32f, s * 0.42f}, {s * 0.32f, s * 0.5f}, s * 0.08f),
                           segment({s * 0.68f, s * 0.42f}, {s * 0.68f, s * 0.5f}, s * 0.08f));
    const Sdf body = roundBox({s * 0.22f, s * 0.48f}, {s * 0.56f, s * 0.4f}, s * 0.08f);
    const Sdf hole = unite(circle({s * 0.5f, s * 0.63f}, s * 0.05f), segment({s * 0.5f, s * 0.64f}, {s * 0.5f, s * 0.76f}, s * 0.05f));
    const Sdf all = unite(unite(shackle, legs), body);
    // The outline is taken from the shape without the keyhole, so the keyhole shows this dark
    // layer and not clear background.
    c.fill(offset(grow(all, 4), {0, 5}), solid({0, 0, 0, 0.3f}), 6);
    c.fill(grow(unite(shackle, legs), 0), vertical(hex(0xE6EAF0), hex(0xA9B2C2), s * 0.2f, s * 0.5f));
    c.fill(subtract(body, hole), vertical(hex(0xFFD54A), hex(0xF0A81C), s * 0.48f, s * 0.88f));
}

void drawAdBadge(Canvas& c) {
    // A small red tag with a white video-camera mark: this button plays an ad.
    const float s = float(c.width());
    const Sdf tag = roundBox({s * 0.06f, s * 0.18f}, {s * 0.88f, s * 0.64f}, s * 0.2f);
    c.shadow(tag, 4, 6, 0.3f);
    // At 96 pixels the tag starts 5.8 pixels from the side, which leaves room for a white rim of
    // 4.
    c.fill(grow(tag, 4), kWhite);
    c.fill(tag, vertical(hex(0xFF6A5E), hex(0xE5392F), s * 0.18f, s * 0.82f));
    const Sdf cam = roundBox({s * 0.2f, s * 0.34f}, {s * 0.38f, s * 0.32f}, s * 0.06f);
    const Sdf lens = polygon({{s * 0.6f, s * 0.47f}, {s * 0.8f, s * 0.36f}, {s * 0.8f, s * 0.64f}, {s * 0.6f, s * 0.53f}});
    c.fill(unite(cam, lens), kWhite);
}

void drawLogo(Canvas& c) {
    // The app mark: a buckle with its belt on a rounded tile.
    const float s = float(c.width());
    const Sdf tile = roundBox({s * 0.08f, s * 0.06f}, {s * 0.84f, s * 0.84f}, s * 0.2f);
    c.shadow(tile, 14, 22, 0.3f);
    c.fill(offset(tile, {0, 10}), hex(0xD9531E));
    c.fill(tile, vertical(hex(0xFFB347), hex(0xFF7A2F), s * 0.06f, s * 0.9f));
    // The same cut as in button(), 67 pixels deep at a size of 420.
    c.fill(subtract(tile, offset(tile, {0, s * 0.16f})), solid({1, 1, 1, 0.25f}));
    // The belt, diagonal, under the buckle.
    const Sdf belt = segment({s * 0.12f, s * 0.3f}, {s * 0.88f, s * 0.66f}, s * 0.16f);
    // The maximum of two distances keeps only what lies in both, which trims the belt's ends to
    // the tile.
    c.fill([=](V2 p) { return std::max(belt(p), tile(p)); }, hex(0x2E3A59));
    const Sdf plate = roundBox({s * 0.3f, s * 0.34f}, {s * 0.4f, s * 0.28f}, s * 0.07f);
    c.fill(offset(plate, {0, 6}), solid({0, 0, 0, 0.25f}), 8);
    c.fill(plate, vertical(hex(0xF2F5FA), hex(0xB9C3D3), s * 0.34f, s * 0.62f));
    // The red slot lies on top of the plate and completes the buckle.
    c.fill(roundBox({s * 0.4f, s * 0.44f}, {s * 0.2f, s * 0.08f}, s * 0.04f), hex(0xE5392F));
}

// A constant distance of -1 counts as inside everywhere, so each pixel gets full coverage with no
// soft border.
void drawGradient(Canvas& c, Rgba top, Rgba bottom) { c.fill([](V2) { return -1.0f; }, vertical(top, bottom, 0, float(c.height()))); }

}  // namespace

int main(int argc, char** argv) {
    // The first argument replaces the output folder; the default is relative to the working
    // directory. The folder must exist, since writing a PNG does not create it.
    const std::string out = argc > 1 ? argv[1] : "assets/Sprites/UI";
    const Palette green{0x7BE35A, 0x35B845, 0x23873A}, orange{0xFFC25A, 0xFF8A2B, 0xC65A16},
        blue{0x6CC8FF, 0x2F8BF0, 0x1C5FB5}, yellow{0xFFE66B, 0xFFC21F, 0xD08A0E}, grey{0xD5DBE5, 0xA9B3C3, 0x7D879A},
        purple{0xB692FF, 0x7A5CF0, 0x5338B8};

    pill(out + "/BtnGreen.png", green);
    pill(out + "/BtnOrange.png", orange);
    pill(out + "/BtnBlue.png", blue);
    pill(out + "/BtnPurple.png", purple);
    roundButton(out + "/BtnRoundOrange.png", orange);
    roundButton(out + "/BtnRoundBlue.png", blue);
    roundButton(out + "/BtnRoundYellow.png", yellow);
    roundButton(out + "/BtnRoundWhite.png", {0xFFFFFF, 0xDCE3EE, 0xA9B3C3});
    roundButton(out + "/BtnRoundRed.png", {0xFF8A7A, 0xF0493C, 0xB8281F});
    // The mode switch's backgrounds, by entry: 0 is never shown, 1 leads to
    // the car mode, 2 to the truck mode.
    pill(out + "/ModeBg0.png", grey, 340, 170);
    pill(out + "/ModeBg1.png", blue, 340, 170);
    pill(out + "/ModeBg2.png", orange, 340, 170);

    // The 160 passed to the shape must equal icon()'s default canvas size, or the icon would come
    // out off-centre and the wrong size.
    icon(out + "/IconPlay.png", [](Canvas& c) { whiteIcon(c, playShape(160)); });
    icon(out + "/IconRetry.png", [](Canvas& c) { whiteIcon(c, retryShape(160)); });
    icon(out + "/IconSkip.png", [](Canvas& c) { whiteIcon(c, skipShape(160)); });
    icon(out + "/IconBulb.png", [](Canvas& c) { whiteIcon(c, bulbShape(160)); });
    icon(out + "/IconClose.png", [](Canvas& c) { whiteIcon(c, closeShape(160)); });
    icon(out + "/IconCar.png", [](Canvas& c) { whiteIcon(c, carShape(160)); });
    icon(out + "/IconTruck.png", [](Canvas& c) { whiteIcon(c, truckShape(160)); });
    icon(out + "/ModeIcon0.png", [](Canvas& c) { whiteIcon(c, circle({80, 80}, 30)); });
    icon(out + "/ModeIcon1.png", [](Canvas& c) { whiteIcon(c, carShape(160)); });
    icon(out + "/ModeIcon2.png", [](Canvas& c) { whiteIcon(c, truckShape(160)); });
    icon(out + "/IconSoundOn.png", [](Canvas& c) {
        // Two arcs open to the right around (84, 80), just past the speaker's edge at 83.2; the
        // outer one ends at x = 137.
        whiteIcon(c, unite(speakerShape(160), unite(arc({84, 80}, 26, 10, -45, 45), arc({84, 80}, 48, 10, -45, 45))));
    });
    icon(out + "/IconSoundOff.png", [](Canvas& c) {
        // The cross takes the place of the waves, from x = 104 to 140, and leaves the speaker
        // where it is, so the two icons line up.
        whiteIcon(c, unite(speakerShape(160), unite(segment({104, 60}, {140, 100}, 12), segment({140, 60}, {104, 100}, 12))));
    });
    icon(out + "/Lock.png", drawLock);
    icon(out + "/AdBadge.png", drawAdBadge, 96);
    // These drawing functions read their scale from the canvas, so the size given here is the only
    // place to change it.
    icon(out + "/Hand.png", drawHand, 240);
    icon(out + "/Needle.png", drawNeedle, 420);
    {
        // Made directly because icon() only makes square canvases.
        Canvas c(420, 240);
        drawDial(c);
        c.save(out + "/Dial.png");
    }
    {
        Canvas c(860, 360);
        drawBanner(c, hex(0xFFCF4A), hex(0xFF9F1C), hex(0xE07B12), true);
        c.save(out + "/BannerWin.png");
    }
    {
        Canvas c(860, 360);
        // Without stars, drawBanner draws the cracked one instead.
        drawBanner(c, hex(0x8FA6C8), hex(0x6880A8), hex(0x50658A), false);
        c.save(out + "/BannerFail.png");
    }
    icon(out + "/Logo.png", drawLogo, 420);
    {
        // The colour changes only with y, so eight columns are enough to hold the gradient.
        Canvas c(8, 256);
        drawGradient(c, hex(0x7FD3FF), hex(0xFFF3D6));
        c.save(out + "/StartBg.png");
    }
    {
        Canvas c(8, 256);
        // Black throughout; only the alpha changes, from 0.35 at the top to 0.6 at the bottom.
        drawGradient(c, hex(0x000000, 0.35f), hex(0x000000, 0.6f));
        c.save(out + "/Dim.png");
    }
    std::printf("make-sprites: wrote the sprites to %s\n", out.c_str());
    return 0;
}
