#pragma once
// What an X window shows, read from the X server on a connection apart from
// Qt's: the pixels a user sees, not the paint events the program handled.
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace guibench {

// A rectangle of a window, in the window's pixels.
struct WindowArea {
    std::uint32_t window = 0;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// What an area showed while it stood settled: its pixels, and which of them
// kept still over the looks taken (a value that changes meanwhile, a caret,
// is not the page's content).
struct SettledLook {
    std::vector<std::uint32_t> pixels;
    std::vector<bool> still;
};

class ScreenPixels {
public:
    ScreenPixels() : connection_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            throw std::runtime_error("no X display to read pixels from");
        }
    }
    ~ScreenPixels() { xcb_disconnect(connection_); }
    ScreenPixels(const ScreenPixels&) = delete;
    ScreenPixels& operator=(const ScreenPixels&) = delete;

    // The area's pixels as 0xRRGGBB, row after row, in one request: the
    // server's round trip, not the bytes, is what a reading costs.
    std::vector<std::uint32_t> Grab(const WindowArea& area) const
    {
        const xcb_get_image_cookie_t cookie =
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, area.window, static_cast<std::int16_t>(area.x),
                          static_cast<std::int16_t>(area.y), static_cast<std::uint16_t>(area.width),
                          static_cast<std::uint16_t>(area.height), ~0u);
        std::unique_ptr<xcb_get_image_reply_t, decltype(&std::free)> reply(
            xcb_get_image_reply(connection_, cookie, nullptr), &std::free);
        const std::size_t count = static_cast<std::size_t>(area.width) * static_cast<std::size_t>(area.height);
        if (!reply || reply->depth != 24 ||
            static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) != 4 * count)
            throw std::runtime_error("the X server gave no 24-bit image of the window");
        const auto* data = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get()));
        std::vector<std::uint32_t> pixels(data, data + count);
        for (std::uint32_t& p : pixels)
            p &= 0xFFFFFFu;
        return pixels;
    }

private:
    xcb_connection_t* connection_;
};

// Pixels still in both looks that differ between them.
inline std::size_t LookDifference(const SettledLook& a, const SettledLook& b)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i)
        differ += a.still[i] && b.still[i] && a.pixels[i] != b.pixels[i];
    return differ;
}

// Still pixels of `look` that `pixels` does not show.
inline std::size_t Mismatch(const SettledLook& look, const std::vector<std::uint32_t>& pixels)
{
    std::size_t differ = 0;
    for (std::size_t i = 0; i < look.pixels.size() && i < pixels.size(); ++i)
        differ += look.still[i] && look.pixels[i] != pixels[i];
    return differ;
}

} // namespace guibench
