/*
 * Draws a subtree through a mask made by another node. Setting a stencil brings it to its owner's
 * running state, the lifecycle overrides pass later changes on to it, and the visit puts the
 * stencil's drawing and then the content's between paired renderer calls. A depth counter shared
 * by all clipping nodes follows the nesting, so each masked visit must raise and lower it exactly
 * once.
 */
#include "platform/engine/nodes/ClippingNode.h"

#include "platform/engine/base/Log.h"
#include "platform/engine/render/Renderer.h"

namespace engine {

namespace {

int g_depth = 0;  // main thread only
bool g_depthLogged = false;

}  // namespace

ClippingNode* ClippingNode::create(Node* stencil) {
    ClippingNode* obj = new (std::nothrow) ClippingNode();
    return finishCreate(obj, obj != nullptr && obj->init(stencil));
}

ClippingNode::~ClippingNode() {
    HC_SAFE_RELEASE(stencil_);
}

bool ClippingNode::init() {
    return init(nullptr);
}

bool ClippingNode::init(Node* stencil) {
    if (!Node::init()) return false;
    setStencil(stencil);
    return true;
}

void ClippingNode::setStencil(Node* stencil) {
    if (stencil == stencil_) return;
    if (stencil && stencil->getParent()) {
        HC_LOGW("ClippingNode::setStencil , stencil already has a parent: refused");
        return;
    }
    // Taken before the old stencil is let go, so nothing released by the old one's exit or
    // clean-up can free the new one.
    HC_SAFE_RETAIN(stencil);
    if (stencil_) {
        if (running_) stencil_->onExit();
        stencil_->cleanup();
        stencil_->release();
    }
    stencil_ = stencil;
    noteDrawn();
    // A stencil set on a running node missed the owner's enter calls, so they are made up here.
    if (stencil_ && running_) {
        stencil_->onEnter();
        stencil_->onEnterTransitionDidFinish();
    }
}

void ClippingNode::setAlphaThreshold(float threshold) {
    setDrawn(alphaThreshold_, threshold < 0.0f ? 0.0f : (threshold > 1.0f ? 1.0f : threshold));
}

void ClippingNode::onEnter() {
    Node::onEnter();
    if (stencil_) stencil_->onEnter();
}

void ClippingNode::onEnterTransitionDidFinish() {
    Node::onEnterTransitionDidFinish();
    if (stencil_) stencil_->onEnterTransitionDidFinish();
}

void ClippingNode::onExitTransitionDidStart() {
    if (stencil_) stencil_->onExitTransitionDidStart();
    Node::onExitTransitionDidStart();
}

void ClippingNode::onExit() {
    if (stencil_) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    Node::cleanup();
    if (stencil_) stencil_->cleanup();
}

void ClippingNode::visit() {
    if (!visible_) return;
    if (!stencil_) {
        Node::visit();
        return;
    }
    // Depths 0 to 7 get a mask; a ninth nested clipping node finds 8 here and leaves the counter
    // alone.
    if (g_depth >= kMaxStencilDepth) {
        if (!g_depthLogged) {
            HC_LOGW("ClippingNode::visit , more than %d nested masks: drawn unclipped", kMaxStencilDepth);
            g_depthLogged = true;
        }
        Node::visit();
        return;
    }
    const Renderer::VisitScope scope(this);
    // Has to precede the increment: returning after it would leave the depth one too high for
    // later visits.
    if (scope.skipped()) return;
    ++g_depth;
    stencil_->retain();  // a stencil replaced from inside its own visit stays valid until it returns
    Node* stencil = stencil_;
    Renderer& renderer = Renderer::instance();
    // Read once so that begin, end and pop stay paired; without a target the stencil and content
    // are still visited.
    const bool masking = renderer.hasTarget();
    if (masking) renderer.beginStencil(this, inverted_, alphaThreshold_);
    stencil->visit();
    if (masking) renderer.endStencilWrite();
    visitContent();
    if (masking) renderer.popStencil();
    stencil->release();
    --g_depth;
}

int ClippingNode::getStencilDepth() {
    return g_depth;
}

}  // namespace engine
