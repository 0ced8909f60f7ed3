#pragma once
// Multicast events. Subscribers are called in the order they subscribed; a handler removed
// during a raise is not called afterwards; one added during a raise waits for the next raise.
// A handler may be tied to an object: once that object is gone the handler is skipped and
// dropped, so a listener that forgot to unsubscribe in OnDestroy is never called dead.

#include "platform/core/Object.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {

using EventSubscription = uint64_t;

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    EventSubscription Subscribe(Handler handler) { return Add(std::move(handler), Ref<Object>()); }
    // Called only while `owner` lives.
    EventSubscription Subscribe(Object* owner, Handler handler) {
        return Add(std::move(handler), Ref<Object>(owner));
    }

    void Unsubscribe(EventSubscription id) {
        if (id == 0) return;
        for (auto& entry : handlers_)
            if (entry.id == id) entry.id = 0;
        for (auto& entry : pending_)
            if (entry.id == id) entry.id = 0;
        if (raising_ == 0) Compact();
    }

    void Raise(Args... args) {
        ++raising_;
        // Additions go to pending_ while raising, so handlers_ never moves under us and no
        // handler has to be copied out.
        for (size_t i = 0; i < handlers_.size(); ++i) {
            Entry& e = handlers_[i];
            if (e.id == 0) continue;
            if (e.owned && !e.owner) {
                e.id = 0;
                continue;
            }
            e.handler(args...);
        }
        if (--raising_ == 0) Compact();
    }

    bool HasSubscribers() const { return SubscriberCount() > 0; }
    size_t SubscriberCount() const {
        size_t n = 0;
        for (const auto& e : handlers_) n += e.Live();
        for (const auto& e : pending_) n += e.Live();
        return n;
    }
    void Clear() {
        for (auto& e : handlers_) e.id = 0;
        for (auto& e : pending_) e.id = 0;
        if (raising_ == 0) Compact();
    }

private:
    struct Entry {
        EventSubscription id;
        Handler handler;
        Ref<Object> owner;
        bool owned;
        bool Live() const { return id != 0 && (!owned || owner); }
    };
    EventSubscription Add(Handler handler, Ref<Object> owner) {
        EventSubscription id = ++lastId_;
        bool owned = static_cast<bool>(owner);
        auto& list = raising_ > 0 ? pending_ : handlers_;
        list.push_back({id, std::move(handler), owner, owned});
        return id;
    }
    void Compact() {
        std::erase_if(handlers_, [](const Entry& e) { return !e.Live(); });
        for (auto& e : pending_)
            if (e.Live()) handlers_.push_back(std::move(e));
        pending_.clear();
    }
    std::vector<Entry> handlers_;
    std::vector<Entry> pending_;
    EventSubscription lastId_ = 0;
    int raising_ = 0;
};

}  // namespace Engine
