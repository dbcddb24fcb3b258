#pragma once
// A value holder that tells its listeners when the value changes (and on the first set).
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace brelo::widgets {

template <typename T>
class Notifier {
public:
    using Listener = std::function<void(const T &)>;
    const std::optional<T> &value() const { return value_; }
    // Returns an id for removeListener.
    int addListener(Listener listener)
    {
        listeners_.emplace_back(++lastId_, std::move(listener));
        return lastId_;
    }
    void removeListener(int id)
    {
        std::erase_if(listeners_, [id](const auto &entry) { return entry.first == id; });
    }
    // Stores the value; listeners hear of it only when it differs from the one held.
    bool set(const T &value)
    {
        if (value_ && *value_ == value)
            return false;
        value_ = value;
        const auto listeners = listeners_; // a listener may remove itself
        for (const auto &entry : listeners)
            entry.second(value);
        return true;
    }

private:
    std::optional<T> value_;
    std::vector<std::pair<int, Listener>> listeners_;
    int lastId_ = 0;
};

template <typename T>
bool setNotifierValue(Notifier<T> &notifier, const T &value)
{
    return notifier.set(value);
}

} // namespace brelo::widgets
