/*
 * Covers the camera's look-at matrix, its dirty flag and the way a node applies it. Setting the
 * flag makes the next apply rebuild the matrix; apply then multiplies it onto the current matrix
 * stack, whether or not it was rebuilt. The tests observe this through the top of the model-view
 * stack, starting from an identity.
 */
#include "engine/core/scene/GxCamera.h"

#include <gtest/gtest.h>

#include "engine/core/scene/GxGridEffect.h"
#include "engine/core/math/GxMatrixStack.h"
#include "engine/core/scene/GxNode.h"
#include "tests/engine/core/EngineTestSupport.h"

namespace gx::test {
namespace {

// Distance in z between the default eye and the centre. It must not be 0, since equal points leave
// the look-at matrix without a direction.
constexpr float kEpsilon = 1.1920929e-7f;

// A grid effect that is never drawn: only its active flag matters here.
class IdleGrid : public GxGridEffect {
public:
    void blit() override {}
};

// The model-view top after f ran on an identity top; the stack is left as it was.
template <class F>
Mat4 modelViewAfter(F f)
{
    // Model-view stays selected afterwards. The pop discards the working matrix, so top has to be
    // read before it.
    matrixStackSelect(kMatrixModeModelView);
    matrixStackPushCurrent();
    matrixStackLoadIdentity();
    f();
    Mat4 top;
    matrixStackGet(kMatrixModeModelView, &top);
    matrixStackPopCurrent();
    return top;
}

bool isIdentity(const Mat4& m)
{
    // Elements 0, 5, 10 and 15 form the diagonal.
    for (int i = 0; i < 16; ++i) {
        if (m.mat[i] != (i % 5 == 0 ? 1.0f : 0.0f)) {
            return false;
        }
    }
    return true;
}

using GxCameraTest = DirectorTest;

TEST_F(GxCameraTest, NewAndRestoredCamerasLookFromJustAboveTheCentre)
{
    auto* camera = new GxCamera();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "new" : "restored");
        EXPECT_EQ(camera->getEye().x, 0.0f);
        EXPECT_EQ(camera->getEye().z, kEpsilon);
        EXPECT_EQ(camera->getCentre().z, 0.0f);
        EXPECT_EQ(camera->getUp().y, 1.0f);
        EXPECT_FALSE(camera->isDirty());
        EXPECT_TRUE(isIdentity(camera->getLookAtMatrix()));
        // Makes the look-at matrix differ from the identity, so that restore has something to undo
        // before the second round.
        camera->setDirty(true);
        camera->apply();
        camera->restore();
    }
    camera->release();
}

TEST_F(GxCameraTest, ApplyRecomputesOnlyWhenDirtyButAlwaysMultipliesTheStack)
{
    auto* camera = new GxCamera();
    const Mat4 clean = modelViewAfter([camera] { camera->apply(); });
    EXPECT_TRUE(isIdentity(clean));
    EXPECT_TRUE(isIdentity(camera->getLookAtMatrix()));

    camera->setDirty(true);
    const Mat4 twice = modelViewAfter([camera] {
        camera->apply();
        camera->apply();
    });
    EXPECT_FALSE(camera->isDirty());
    // The look-at matrix moves the world away from the eye by epsilon, once per apply.
    EXPECT_EQ(camera->getLookAtMatrix().mat[14], -kEpsilon);
    // Exact equality holds because epsilon is a power of two, so the sum of two steps is not
    // rounded.
    EXPECT_EQ(twice.mat[14], -2.0f * kEpsilon);
    EXPECT_EQ(twice.mat[0], 1.0f);
    camera->release();
}

TEST_F(GxCameraTest, NodeAppliesItsCameraAfterItsTransformUnlessItsGridEffectIsActive)
{
    GxNode* node = GxNode::create();
    node->setPositionXY(3, 4);
    EXPECT_FALSE(isIdentity(modelViewAfter([node] { node->applyTransform(); })));
    GxCamera* camera = node->getCamera();
    EXPECT_EQ(node->getCamera(), camera) << "made once";

    auto* grid = new IdleGrid();
    grid->setActive(true);
    node->setGridEffect(grid);
    // The node holds its own reference from here on; the grid is still used below.
    grid->release();
    camera->setDirty(true);
    const Mat4 underGrid = modelViewAfter([node] { node->applyTransform(); });
    // The camera would have moved z by -epsilon, so 0 shows it was skipped.
    EXPECT_EQ(underGrid.mat[14], 0.0f);
    EXPECT_TRUE(camera->isDirty()) << "the grid applies it when it draws the capture";

    grid->setActive(false);
    const Mat4 withCamera = modelViewAfter([node] { node->applyTransform(); });
    EXPECT_EQ(withCamera.mat[12], 3.0f);
    EXPECT_EQ(withCamera.mat[13], 4.0f);
    EXPECT_EQ(withCamera.mat[14], -kEpsilon);
    EXPECT_FALSE(camera->isDirty());
    EXPECT_EQ(node->getGridEffect(), grid);
}

}  // namespace
}  // namespace gx::test
