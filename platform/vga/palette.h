// The 16 palette registers of the attribute controller. Each maps a pixel's
// colour index to one of the 64 EGA colours (bits: 0 blue, 1 green, 2 red at
// two thirds; 3 blue, 4 green, 5 red at one third), which the DAC shows as
// RGB. Pixels keep their indices; only scan-out looks colours up.
#pragma once

#include <array>
#include <cstdint>

namespace platform::vga {

// 0x00RRGGBB
using Rgb = uint32_t;

class Palette {
  public:
    static constexpr int kRegisters = 16;
    // Power-on contents: index n shows the n-th colour of the 16-colour set
    // (6 is brown, 0x14, not dark yellow).
    static constexpr std::array<uint8_t, kRegisters> kDefault = {0x00, 0x01, 0x02, 0x03, 0x04, 0x05,
                                                                 0x14, 0x07, 0x38, 0x39, 0x3a, 0x3b,
                                                                 0x3c, 0x3d, 0x3e, 0x3f};

    void reset();
    uint8_t get(int index) const { return registers_[index & 0x0f]; }
    void set(int index, uint8_t ega_colour);
    Rgb rgb(int index) const { return ega_rgb(registers_[index & 0x0f]); }

    static constexpr Rgb ega_rgb(uint8_t ega) {
        auto channel = [ega](int high_bit, int low_bit) -> uint32_t {
            return ((ega >> high_bit) & 1) * 0xaa + ((ega >> low_bit) & 1) * 0x55;
        };
        return channel(2, 5) << 16 | channel(1, 4) << 8 | channel(0, 3);
    }

    uint64_t generation() const { return generation_; }

  private:
    std::array<uint8_t, kRegisters> registers_ = kDefault;
    uint64_t generation_ = 0;
};

}  // namespace platform::vga
