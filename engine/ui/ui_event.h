#pragma once
// Listener lists of the widgets (a button's click, a slider's value). A listener
// added or removed while the list is being invoked takes effect from the next call,
// and a listener may destroy the widget that invokes it. Listeners are run-time
// bindings: a copy of a widget starts with none, as a freshly loaded one does.
#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

using ListenerId = int;

template <class... Args>
class UiEvent {
  public:
    using Fn = std::function<void(Args...)>;

    UiEvent() = default;
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent&) { return *this; }

    // Returns the id that RemoveListener takes.
    ListenerId AddListener(Fn fn) {
        ListenerId id = ++nextId_;
        Writable().push_back({id, std::make_shared<Fn>(std::move(fn))});
        return id;
    }
    void RemoveListener(ListenerId id) {
        auto& list = Writable();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->id == id) {
                list.erase(it);
                return;
            }
    }
    void RemoveAllListeners() { list_ = std::make_shared<List>(); }
    size_t listenerCount() const { return list_->size(); }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = list_;
        for (auto& e : *snapshot) (*e.fn)(args...);
    }

  private:
    struct Entry {
        ListenerId id;
        std::shared_ptr<Fn> fn;
    };
    using List = std::vector<Entry>;
    // Copy on write while an Invoke holds the list.
    List& Writable() {
        if (list_.use_count() > 1) list_ = std::make_shared<List>(*list_);
        return *list_;
    }
    std::shared_ptr<List> list_ = std::make_shared<List>();
    ListenerId nextId_ = 0;
};

}  // namespace engine
