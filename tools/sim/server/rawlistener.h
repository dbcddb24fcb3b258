#pragma once
// Listeners below HTTP for the time-out tests: one whose connect never completes (its accept
// queue is full, so the kernel drops new handshakes) and one that accepts but never reads.
#include <QtGlobal>
#include <vector>

namespace brelo::sim {

class RawListener {
public:
    enum class Mode {
        connectHangs, // TCP connect never completes
        neverReads,   // connections complete, nothing is ever read
    };
    explicit RawListener(Mode mode);
    ~RawListener();
    RawListener(const RawListener &) = delete;
    RawListener &operator=(const RawListener &) = delete;

    quint16 port() const { return port_; }
    bool isListening() const { return fd_ >= 0 && port_ != 0; }

private:
    int fd_ = -1;
    quint16 port_ = 0;
    std::vector<int> fillers_;
};

} // namespace brelo::sim
