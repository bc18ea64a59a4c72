#pragma once
// A connection that answers every request with a reply given beforehand:
// for the fuzzer, the benchmarks and tests of reply handling that need no
// line at all. It keeps the last request written. The reply comes once per
// request; after it the line is silent.
#include <algorithm>
#include <vector>

#include "comm/ISerialConnection.h"

class ScriptedConnection : public ISerialConnection {
public:
    void SetReply(std::vector<std::uint8_t> reply) { reply_ = std::move(reply); }
    const std::vector<std::uint8_t>& LastRequest() const { return request_; }

    void PurgeInput() override {}
    std::size_t Write(std::span<const std::uint8_t> bytes, std::chrono::milliseconds) override
    {
        request_.assign(bytes.begin(), bytes.end());
        pending_ = reply_.size();
        return bytes.size();
    }
    std::size_t Read(std::span<std::uint8_t> buffer, std::chrono::milliseconds) override
    {
        const std::size_t n = std::min(buffer.size(), pending_);
        std::copy_n(reply_.end() - static_cast<std::ptrdiff_t>(pending_), n, buffer.begin());
        pending_ -= n;
        return n;
    }

private:
    std::vector<std::uint8_t> reply_;
    std::vector<std::uint8_t> request_;
    std::size_t pending_ = 0; // reply bytes not read yet
};
