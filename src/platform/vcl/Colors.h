/*
 * Unpacks a colour whose red byte is lowest: 0x800000 gives (0, 0, 128).
 */
#pragma once
#include <QColor>

#include "platform/vcl/Component.h"

inline QColor ToQColor(TColor color)
{
    return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}
