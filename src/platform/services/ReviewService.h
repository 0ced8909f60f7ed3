#pragma once
// The platform's in-app review service. The binding, not the game, records that the player
// has been through the review flow ("PlayerReviewed" = 1 in the key-value store).

#include <string_view>

namespace Engine {

class ReviewService {
public:
    static constexpr std::string_view kReviewedKey = "PlayerReviewed";
    virtual ~ReviewService() = default;
    virtual void RequestReview() = 0;
};

// Desktop: there is no store dialog, so the request is logged and the flow counts as done.
class DesktopReview : public ReviewService {
public:
    void RequestReview() override;
    int requests() const { return requests_; }

private:
    int requests_ = 0;
};

}  // namespace Engine
