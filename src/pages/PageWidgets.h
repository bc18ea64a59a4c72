#pragma once
// What the feature pages of the main window share: their controls take their
// texts from the main window's caption table, show colours given as
// 0x00BBGGRR and read the value texts of the processor-module binding table.
#include <QString>
#include <cstdint>
#include <functional>

#include "window/model/ParamText.h"

class QObject;
class QWidget;
class PageHost;

// Captions of section "Form1" for every named control below `root`: the
// pages build their controls after the window applied its captions.
void ApplyFormCaptions(QObject* root);

// A style sheet giving a panel the background colour 0x00BBGGRR.
QString BackgroundStyle(std::uint32_t colour);
// Gives `widget` the style sheet unless it has it already: setting one
// restyles the widget and everything in it, every poll cycle if left to it.
void SetStyleSheetIfChanged(QWidget* widget, const QString& style);

// The binding table's display text of a stored processor-module value; empty
// before the table exists.
ParamTextFn PmValueText(const PageHost& host);

// On line over the serial port (not off line, not a device image).
bool IsOnline(const PageHost& host);

// Runs a refresher so that nothing leaves it: a refresher runs every poll
// cycle, and a message box per cycle would stack up. What it throws is
// journalled once per text until `causes` forgets.
class OncePerCause;
void RunRefresher(OncePerCause& causes, const std::function<void()>& refresh);
