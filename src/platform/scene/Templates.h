#pragma once
// Object templates (packaged resources) registered by resource path, such as "Cars/Racer" or
// "Track/<Scene>/Track_<n>". Instantiating runs the template's builder for a fresh copy.
// An asynchronous load hands back a request that completes on a later frame, never the frame
// it was made in, so callers written for a real streaming load behave the same here.

#include "platform/scene/Scene.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class TemplateRequest {
public:
    const std::string& path() const { return path_; }
    bool isDone() const { return done_; }
    // Once done: whether a template exists at the path.
    bool found() const { return done_ && builder_ != nullptr; }
    // A fresh copy at the template's own placement; nullptr before the load is done or when
    // there is no template at that path.
    GameObject* Instantiate() const;

private:
    friend class Templates;
    std::string path_;
    uint64_t readyFrame_ = 0;
    bool done_ = false;
    std::shared_ptr<const TemplateBuilder> builder_;
};

class Templates {
public:
    void Register(const std::string& path, TemplateBuilder builder);
    bool Has(const std::string& path) const;
    // Runs the builder inside a construction scope; nullptr if there is no such template.
    GameObject* Instantiate(const std::string& path) const;
    // Starts a load made during frame `frame`; it completes at the start of a later frame.
    std::shared_ptr<TemplateRequest> LoadAsync(const std::string& path, uint64_t frame);
    // Called by the frame loop at the start of each frame.
    void CompleteLoads(uint64_t frame);
    // Frames an asynchronous load takes (1 or more); tests lengthen it to show the wait.
    void SetLoadFrames(int frames) { loadFrames_ = frames < 1 ? 1 : frames; }
    size_t pendingLoads() const { return pending_.size(); }

    static GameObject* Build(const TemplateBuilder& builder);

private:
    std::map<std::string, std::shared_ptr<const TemplateBuilder>> builders_;
    std::vector<std::shared_ptr<TemplateRequest>> pending_;
    int loadFrames_ = 1;
};

}  // namespace Engine
