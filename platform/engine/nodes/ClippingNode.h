#pragma once
// A node whose children are drawn only where its stencil node covers (or, inverted, does not cover).
// The stencil is not a child: it is retained by the clipping node, lies in the clipping node's space,
// and follows the clipping node's enter, exit and clean-up. Pixels of the stencil count when their
// alpha exceeds the alpha threshold (1 by default: every drawn pixel; lower values use the stencil's
// texture alpha).
//
// Visit: when visible, the stencil is visited first (it writes the mask), then the children with
// negative z, the node itself and the other children, inside the mask. Without a stencil the node
// draws its children unclipped. Masks nest up to kMaxStencilDepth levels; deeper clipping nodes draw
// unclipped (logged once).

#include "platform/engine/nodes/Node.h"

namespace engine {

class ClippingNode : public Node {
public:
    static constexpr int kMaxStencilDepth = 8;

    CREATE_FUNC(ClippingNode)
    static ClippingNode* create(Node* stencil);
    ~ClippingNode() override;
    bool init() override;
    virtual bool init(Node* stencil);

    Node* getStencil() const { return stencil_; }
    // Retained; the old stencil exits (when running) and is released.
    void setStencil(Node* stencil);
    float getAlphaThreshold() const { return alphaThreshold_; }
    // Clamped to [0, 1].
    void setAlphaThreshold(float threshold);
    bool isInverted() const { return inverted_; }
    void setInverted(bool inverted) { setDrawn(inverted_, inverted); }

    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExitTransitionDidStart() override;
    void onExit() override;
    void cleanup() override;
    void visit() override;

    // Masks active in the visit under way (0 outside any clipping node).
    static int getStencilDepth();

    ClippingNode() = default;

private:
    Node* stencil_ = nullptr;  // retained
    float alphaThreshold_ = 1.0f;
    bool inverted_ = false;
};

}  // namespace engine
