/*
 * Keeps template builders in a map by path and runs them either at once or through a request that
 * waits in a pending list. A load takes its builder when it is requested, and CompleteLoads marks
 * it done when its frame comes. Only then does the request build copies, through the same Build
 * that a direct Instantiate uses.
 */
#include "platform/scene/Templates.h"

#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Engine {

GameObject* TemplateRequest::Instantiate() const {
    if (!done_ || !builder_) return nullptr;
    return Templates::Build(*builder_);
}

void Templates::Register(const std::string& path, TemplateBuilder builder) {
    builders_[path] = std::make_shared<const TemplateBuilder>(std::move(builder));
}

bool Templates::Has(const std::string& path) const {
    return builders_.count(path) > 0;
}

GameObject* Templates::Build(const TemplateBuilder& builder) {
    if (!builder) return nullptr;
    // The whole tree exists before any of its Awake runs, as for a scene.
    ConstructionScope scope;
    return builder();
}

GameObject* Templates::Instantiate(const std::string& path) const {
    auto it = builders_.find(path);
    if (it == builders_.end()) return nullptr;
    return Build(*it->second);
}

std::shared_ptr<TemplateRequest> Templates::LoadAsync(const std::string& path, uint64_t frame) {
    auto request = std::make_shared<TemplateRequest>();
    request->path_ = path;
    request->readyFrame_ = frame + static_cast<uint64_t>(loadFrames_);
    // The lookup happens now: a template registered at this path later does not reach this
    // request, and replacing the old one leaves the request's shared copy alive.
    auto it = builders_.find(path);
    if (it != builders_.end()) request->builder_ = it->second;
    pending_.push_back(request);
    return request;
}

void Templates::CompleteLoads(uint64_t frame) {
    if (pending_.empty()) return;
    std::erase_if(pending_, [frame](const std::shared_ptr<TemplateRequest>& r) {
        if (r->readyFrame_ > frame) return false;
        r->done_ = true;
        if (!r->builder_) Log::Warning("LoadTemplateAsync: no template at '" + r->path_ + "'");
        return true;
    });
}

}  // namespace Engine
