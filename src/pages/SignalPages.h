#pragma once
// "Исходные сигналы" and "Фильтр. сигналы": "Записать" has the measuring
// module record two signals of 1000 samples, "Получить" fetches a pair into
// its chart (source signals as integers, filtered ones as floats), and each
// chart is saved to and loaded from a file.
#include <array>
#include <cstdint>
#include <functional>

#include "pages/PageHost.h"
#include "window/model/SignalCapture.h"

class TButton;
class TChart;

class SignalPages : public IFeaturePage {
public:
    void Attach(PageHost& host, CompletionRefreshers& refreshers) override;

    // Records the signals in the device, waiting in place with the window
    // painting; the outcome goes to the journal.
    void ButtonCaptureClick();
    // Fetches the pair of `chart` (ChartSignals or ChartFiltered) under the
    // operation timer; the completion fills the chart.
    void ButtonTransferSignalsClick(TChart* chart);
    // The completion of a transfer: both series from the sample buffer.
    void ShowSignals(TChart* chart);

    // How long "Записать" polls the recording status, and how often.
    CaptureLimits captureLimits;

    TChart *ChartSignals = nullptr, *ChartFiltered = nullptr;
    TButton *ButtonCapture = nullptr, *ButtonTransferSignals = nullptr;
    TButton *ButtonSignalsSave = nullptr, *ButtonSignalsLoad = nullptr;
    TButton *Button2 = nullptr, *ButtonTransferFiltered = nullptr;
    TButton *ButtonFilteredSave = nullptr, *ButtonFilteredLoad = nullptr;

private:
    struct PageControls;
    TChart* BuildPage(const char* sheetName, const PageControls& names);
    std::uint8_t PairOf(const TChart* chart) const;
    void OfferToConnect(const std::function<void()>& repeat);

    PageHost* host_ = nullptr;
};
