#pragma once
// Multicast events. Subscribers are called in the order they subscribed; a handler removed
// during a raise is not called afterwards; one added during a raise waits for the next raise.

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

using EventSubscription = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventSubscription Subscribe(Handler handler) {
        EventSubscription id = ++lastId_;
        handlers_.push_back({id, std::move(handler)});
        return id;
    }

    void Unsubscribe(EventSubscription id) {
        for (auto& entry : handlers_) {
            if (entry.id == id) entry.id = 0;
        }
        if (raising_ == 0) Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        const size_t count = handlers_.size();
        for (size_t i = 0; i < count; ++i) {
            if (handlers_[i].id == 0) continue;
            Handler handler = handlers_[i].handler;  // the vector may grow inside the call
            handler(args...);
        }
        if (--raising_ == 0) Compact();
    }

    bool HasSubscribers() const {
        for (const auto& e : handlers_)
            if (e.id != 0) return true;
        return false;
    }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (const auto& e : handlers_) n += e.id != 0;
        return n;
    }
    void Clear() {
        for (auto& e : handlers_) e.id = 0;
        if (raising_ == 0) Compact();
    }

private:
    struct Entry {
        EventSubscription id;
        Handler handler;
    };
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return e.id == 0; });
    }
    std::vector<Entry> handlers_;
    EventSubscription lastId_ = 0;
    int raising_ = 0;
};

}  // namespace Engine
