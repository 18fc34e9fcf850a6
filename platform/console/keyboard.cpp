/*
 * Keeps typed keys in a ring that type fills and next_code empties, with pending_scan_ carrying
 * the second half of an extended key from one next_code call to the next.
 */
#include "console/keyboard.h"

namespace platform::console {

bool Keyboard::type(BiosKey key) {
    if (count_ == kCapacity) {
        ++dropped_;
        return false;
    }
    // Wraps round the end: head_ 13 with 4 keys waiting gives slot 2.
    ring_[(head_ + count_) % kCapacity] = key;
    ++count_;
    return true;
}

void Keyboard::clear() {
    count_ = 0;
    // Otherwise the next read would still return half of a key read before the clear.
    pending_scan_.reset();
}

std::optional<uint8_t> Keyboard::next_code() {
    if (pending_scan_) {
        const uint8_t scan = *pending_scan_;
        pending_scan_.reset();
        return scan;
    }
    if (count_ == 0) return std::nullopt;
    const BiosKey key = ring_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    if (key.character == 0) pending_scan_ = key.scan;
    return key.character;
}

}  // namespace platform::console
