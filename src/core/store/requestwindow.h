#pragma once

namespace quillerby {

// How many requests a download keeps in flight. It starts at the most allowed; an answer that asks the
// client to come back later (429, 503) halves it, down to 1, and every run of successful answers as long as
// the window grows it by one again, up to the most allowed. Answers to requests started before the last
// halving count neither way: the requests that were in flight together when the shop got busy halve it once,
// not once each. Not thread-safe; the owner guards it.
class RequestWindow {
public:
    explicit RequestWindow(int most);

    int limit() const { return m_limit; }
    // Changes each time the window is halved; a request notes it as it starts and hands it back with its
    // answer.
    int epoch() const { return m_epoch; }
    void busy(int startedAt);
    void success(int startedAt);

private:
    int m_most;
    int m_limit;
    int m_epoch = 0;
    int m_successes = 0; // since the window last changed
};

} // namespace quillerby
