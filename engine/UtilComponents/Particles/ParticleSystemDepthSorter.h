// Gives the isometric renderers of its entity's particle systems the depth of its own entity,
// so that a whole effect sorts as one object among the battle's art. It runs just before the
// isometric renderers submit their packets, and switches their own depth keeping off for good.
#pragma once

#include "engine/ComponentSystem/ComponentBoilerplate.h"
#include "util/memory/ComponentHandle.h"

namespace brennic {

class ParticleSystemCollection;
class Transform;

class ParticleSystemDepthSorter
    : public DeriveComponentWithBoilerplate<ParticleSystemDepthSorter, Component, 1406> {
public:
    int32_t update_priority() const override { return 998; }
    // The entity's Transform (added when missing).
    void init();
    void prerender() override;

    Transform* transform = nullptr;
    // Found again whenever it is not valid (the collection may come after the sorter).
    PooledHandle<ParticleSystemCollection> collection;
};

}  // namespace brennic
