#include "screen/desktop_scale.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "screen/grid_size.h"

namespace {

// A plain decimal number, spaces around it allowed: digits, and a point
// with more digits after them. Signs, exponents and anything else are no
// number a desktop writes here.
std::optional<double> decimal(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return std::nullopt;
    text = text.substr(first, text.find_last_not_of(" \t") + 1 - first);
    double value = 0;
    std::size_t i = 0, digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        value = value * 10 + (text[i] - '0');
        if (value > 1e6) return std::nullopt;  // far beyond any setting; no overflow either
    }
    if (i < text.size() && text[i] == '.') {
        double place = 1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
            place /= 10;
            value += (text[i] - '0') * place;
        }
    }
    if (digits == 0 || i != text.size()) return std::nullopt;
    return value;
}

std::optional<double> in_range(std::optional<double> scale) {
    if (!scale || !(*scale > 0) || *scale > largest_desktop_scale) return std::nullopt;
    return scale;
}

// Reads the blob's numbers in the byte order its first byte names, never
// past its end: each read says whether the bytes were there.
class BlobReader {
public:
    explicit BlobReader(std::span<const std::uint8_t> blob) : blob_(blob) {}
    bool big_endian = false;

    bool skip(std::size_t count) {
        if (count > blob_.size() - at_) return false;
        at_ += count;
        return true;
    }
    bool card8(std::uint32_t& value) { return number(1, value); }
    bool card16(std::uint32_t& value) { return number(2, value); }
    bool card32(std::uint32_t& value) { return number(4, value); }
    bool text(std::size_t length, std::string_view& value) {
        if (length > blob_.size() - at_) return false;
        value = std::string_view(reinterpret_cast<const char*>(blob_.data() + at_), length);
        at_ += length;
        return true;
    }
    // Names and strings are padded to a multiple of four bytes.
    bool pad_after(std::size_t length) { return skip((4 - length % 4) % 4); }

private:
    bool number(std::size_t bytes, std::uint32_t& value) {
        if (bytes > blob_.size() - at_) return false;
        value = 0;
        for (std::size_t i = 0; i < bytes; ++i) {
            const std::uint32_t byte = blob_[at_ + (big_endian ? i : bytes - 1 - i)];
            value = value << 8 | byte;
        }
        at_ += bytes;
        return true;
    }

    std::span<const std::uint8_t> blob_;
    std::size_t at_ = 0;
};

}  // namespace

std::optional<double> scale_of_gdk_scale(std::string_view value) {
    const std::optional<double> scale = decimal(value);
    // Without a point, decimal() gives whole numbers only.
    if (!scale || value.find('.') != std::string_view::npos) return std::nullopt;
    return in_range(scale);
}

std::optional<std::string_view> resource_value(std::string_view resources, std::string_view name) {
    std::optional<std::string_view> found;
    while (!resources.empty()) {
        const std::size_t end = std::min(resources.find('\n'), resources.size());
        const std::string_view line = resources.substr(0, end);
        resources.remove_prefix(std::min(end + 1, resources.size()));
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string_view key = line.substr(0, colon);
        while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.remove_suffix(1);
        if (key == name) found = line.substr(colon + 1);
    }
    return found;
}

std::optional<double> scale_of_dpi(std::string_view value) {
    const std::optional<double> dpi = decimal(value);
    return dpi ? scale_of_dots_per_inch(*dpi) : std::nullopt;
}

std::optional<double> scale_of_dots_per_inch(double dpi) { return in_range(dpi / 96); }

std::optional<double> scale_of_xsettings(std::span<const std::uint8_t> blob) {
    BlobReader read(blob);
    std::uint32_t order = 0, serial = 0, count = 0;
    if (!read.card8(order) || order > 1) return std::nullopt;  // LSBFirst 0, MSBFirst 1
    read.big_endian = order == 1;
    if (!read.skip(3) || !read.card32(serial) || !read.card32(count)) return std::nullopt;
    constexpr std::string_view wanted = "Gdk/WindowScalingFactor";
    std::optional<double> scale;
    // Each setting takes at least 12 bytes, so a count the blob cannot hold
    // ends the loop at its end.
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t type = 0, name_length = 0, changed = 0;
        std::string_view name;
        if (!read.card8(type) || !read.skip(1) || !read.card16(name_length) || !read.text(name_length, name) ||
            !read.pad_after(name_length) || !read.card32(changed))
            return std::nullopt;
        std::uint32_t value = 0;
        switch (type) {
            case 0:  // an integer
                if (!read.card32(value)) return std::nullopt;
                if (name == wanted) scale = static_cast<double>(static_cast<std::int32_t>(value));
                break;
            case 1: {  // a string
                std::string_view text;
                if (!read.card32(value) || !read.text(value, text) || !read.pad_after(value)) return std::nullopt;
                break;
            }
            case 2:  // a colour: four 16-bit channels
                if (!read.skip(8)) return std::nullopt;
                break;
            default: return std::nullopt;  // nothing after it can be found
        }
    }
    return in_range(scale);
}

int window_factor(std::optional<double> scale, int work_width, int work_height) {
    const int wanted = scale ? static_cast<int>(std::floor(*scale + 0.5)) : 1;
    const int fits = std::min(work_width / picture_width, work_height / picture_height);
    return std::max(1, std::min(wanted, fits));
}
