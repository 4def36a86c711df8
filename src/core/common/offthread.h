#pragma once

#include "common/error.h"

#include <QThread>

#include <atomic>
#include <climits>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace quillerby {

// Runs `work` on a thread of its own and waits for it, calling `idle` every few milliseconds meanwhile (to
// keep a window painted). Returns what `work` returned, or rethrows what it threw. `work` must not touch
// objects of the calling thread (database connections included).
template <typename T> T runOffThread(std::function<T()> work, const std::function<void()>& idle) {
    struct Outcome {
        std::optional<T> value;
        std::exception_ptr error;
        std::atomic<bool> done{false};
    };
    auto outcome = std::make_shared<Outcome>();
    std::unique_ptr<QThread> thread(QThread::create([outcome, work = std::move(work)] {
        try {
            outcome->value.emplace(work());
        } catch (...) {
            outcome->error = std::current_exception();
        }
        outcome->done = true;
    }));
    thread->start();
    while (!thread->wait(idle ? 15 : ULONG_MAX)) {
        if (idle)
            idle();
    }
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    return std::move(*outcome->value);
}

} // namespace quillerby
