// extended-sweep: whether the figures' arithmetic, worked with a 64-bit
// significand (the x87's long double) and with a 113-bit one (binary128,
// the long double of the browser build and of other 64-bit targets),
// truncates to the same integers over every input:
//
//   the coordinate mappings of pattern 1 for every 16-bit table value;
//   both sine tables for every index, from this C library's sine;
//
// and how far each table's exact products lie from the nearest integer,
// against what one ulp of the sine moves them. Prints the counts and
// margins; exit status 1 if any result differs. Needs GCC's __float128.
#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <utility>

static_assert(LDBL_MANT_DIG == 64, "run where long double is the x87's");

namespace {

template <typename Wide>
int16_t mapped(int16_t w, int divisor, int centre) {
    return static_cast<int16_t>(static_cast<Wide>(1.3) * (w / divisor) + centre);
}

struct Margin {
    double nearest = 1;  // distance of an exact product to an integer
    int at = -1;
    double ulp_moves = 0;  // what one ulp of the sine moves that product
};

void note(Margin& margin, __float128 exact, double sine, double scale, int n) {
    if (sine == 0) return;
    const double distance = static_cast<double>(fabsq(exact - roundq(exact)));
    if (distance < margin.nearest) {
        margin = {distance, n, scale * (std::nextafter(std::fabs(sine), 2.0) - std::fabs(sine))};
    }
}

}  // namespace

int main() {
    int differences = 0;
    int inputs = 0;
    for (int w = INT16_MIN; w <= INT16_MAX; ++w, ++inputs) {
        const auto v = static_cast<int16_t>(w);
        differences += mapped<long double>(v, 256, 320) != mapped<__float128>(v, 256, 320);
        differences += mapped<long double>(v, 350, 180) != mapped<__float128>(v, 350, 180);
    }
    std::printf("mappings: %d table values, both axes: %d differences\n", inputs, differences);

    int table_differences = 0;
    Margin lines, points;
    const double rads = 2 * 3.14159 / 512;
    double val = 0.0;
    for (int16_t n = 0; n < 512; n++) {
        const double s = std::sin(n * rads);
        table_differences += static_cast<int16_t>(32000 * static_cast<long double>(s)) !=
                             static_cast<int16_t>(32000 * static_cast<__float128>(s));
        note(lines, 32000 * static_cast<__float128>(s), s, 32000, n);

        const double t = std::sin(val * 3.14159 / 180);
        table_differences += static_cast<int16_t>(static_cast<long double>(t) * 32000 / 256) !=
                             static_cast<int16_t>(static_cast<__float128>(t) * 32000 / 256);
        note(points, static_cast<__float128>(t) * 32000 / 256, t, 125, n);
        val = val + 0.703125;
    }
    std::printf("sine tables: 2 x 512 entries: %d differences\n", table_differences);
    for (const auto& [name, m] : {std::pair{"line table", lines}, std::pair{"point table", points}})
        std::printf(
            "%s: nearest an integer by %.3g at entry %d; one ulp of the sine moves it %.3g\n", name,
            m.nearest, m.at, m.ulp_moves);
    return differences + table_differences == 0 ? 0 : 1;
}
