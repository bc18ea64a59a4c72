#pragma once
// The VCL's OnKeyPress over Qt key events, shared by edits and grid editors.
#include <QString>
#include <optional>

#include "platform/vcl/Component.h"

class QKeyEvent;

// Passes a typed character through a key handler: printable ASCII as it is,
// backspace as 8, Enter as 13, any other printable character as 0x7F (which the
// number filters drop). Returns the text to insert instead of the key (empty:
// drop it), or nullopt when the event is to go on unchanged.
std::optional<QString> FilterTypedKey(const TKeyPressEvent& handler, TObject* sender, const QKeyEvent& event);
