#pragma once
// Answers of the local stand-ins arrive as a remote service's would: on a later
// frame, on the main thread, never inside the call that asked for them.
#include <cstdint>
#include <functional>
#include <vector>

namespace game {

class DeliveryQueue {
  public:
    DeliveryQueue() = default;
    DeliveryQueue(const DeliveryQueue&) = delete;
    DeliveryQueue& operator=(const DeliveryQueue&) = delete;
    ~DeliveryQueue();

    // Runs fn in the delivery phase of a later frame, once `realSeconds` of real
    // time have passed. Answers posted together arrive in the order posted.
    void Post(std::function<void()> fn, double realSeconds = 0);
    size_t pending() const { return items_.size(); }

  private:
    struct Item {
        double at;
        int64_t postedFrame;
        std::function<void()> fn;
    };
    void RunDue();
    std::vector<Item> items_;
    int system_ = 0;
};

}  // namespace game
