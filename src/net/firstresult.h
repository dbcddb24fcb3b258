#pragma once
// Racing asynchronous lookups: the first one that brings a value wins at once; the others go on
// in the background (they test a cancel flag of their own) and what they bring is dropped.
#include "net/beacon.h"

#include <memory>
#include <optional>
#include <qcorotask.h>
#include <vector>

namespace brelo::net {

namespace detail {
template <typename T> struct RaceState {
    std::optional<T> value;
    size_t finished = 0;
    Beacon beacon;
};

template <typename T>
QCoro::Task<> watchRacer(QCoro::Task<std::optional<T>> task, std::shared_ptr<RaceState<T>> state)
{
    std::optional<T> result;
    try {
        result = co_await task;
    } catch (...) {
    }
    ++state->finished;
    if (result && !state->value)
        state->value = std::move(result);
    state->beacon.fire();
}
} // namespace detail

// The first value, or none when every task ended without one (at once for an empty list).
template <typename T>
QCoro::Task<std::optional<T>> firstResultOf(std::vector<QCoro::Task<std::optional<T>>> tasks)
{
    if (tasks.empty())
        co_return std::nullopt;
    auto state = std::make_shared<detail::RaceState<T>>();
    const size_t count = tasks.size();
    for (auto &t : tasks)
        detail::watchRacer<T>(std::move(t), state);
    while (!state->value && state->finished < count)
        co_await state->beacon.wait(std::chrono::milliseconds(-1));
    co_return state->value;
}

// Every result, in the order of the tasks (they all run at once).
template <typename T>
QCoro::Task<std::vector<std::optional<T>>> allResultsOf(std::vector<QCoro::Task<std::optional<T>>> tasks)
{
    std::vector<std::optional<T>> results;
    for (auto &t : tasks) {
        try {
            results.push_back(co_await t);
        } catch (...) {
            results.push_back(std::nullopt);
        }
    }
    co_return results;
}

} // namespace brelo::net

namespace brelo::net {

// The task's value when it comes within `deadline`, else none at the deadline (the task goes on
// in the background and its late value is dropped).
template <typename T>
QCoro::Task<std::optional<T>> withDeadline(QCoro::Task<std::optional<T>> task, std::chrono::milliseconds deadline)
{
    auto state = std::make_shared<detail::RaceState<T>>();
    detail::watchRacer<T>(std::move(task), state);
    if (!state->finished)
        co_await state->beacon.wait(deadline);
    co_return state->value;
}

} // namespace brelo::net
