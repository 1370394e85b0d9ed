// The animator's record in a person's save stream: the props, the position
// of the running request and its resumption, the saved description only
// from version 97 on, and props whose model the manager does not know.
#include "tests/target/game/animation/AnimatorRequestWorld.h"

#include "target/game/dov/DovVokDescription.h"
#include "target/game/simulator/core/ReconBuffer.h"

namespace {

// Saves the animator through ReconStream and reads the bytes back into the same animator, which
// each test resets or alters in between so that restored values stand out from leftovers. Write
// and Read wrap a writing and a reading ReconBuffer around that one method and pass the stream
// version along. The model manager is given an index that lists the first of these two models and
// not the second, which decides whether a saved prop comes back.
constexpr uint32_t kKnownModel = 0x30DE1, kUnknownModel = 0x30DE2;

class AnimatorSaveTest : public AnimatorRequestWorld {
protected:
    void SetUp() override
    {
        AnimatorRequestWorld::SetUp();
        // The index is one 12-byte entry of three big-endian words that starts with the model's
        // id.
        StoreBE32(m_models.data(), kKnownModel);
        StoreBE32(m_models.data() + 4, 0);
        StoreBE32(m_models.data() + 8, 32);
        m_modelBlock = EResourceIndexBlock(m_models.data(), 1);
        _modelman.SetIndex(&m_modelBlock);
    }
    void TearDown() override
    {
        // Props go first, while the model manager still has the index they were added under.
        m_animator->removeAllProps();
        _modelman.SetIndex(nullptr);
        AnimatorRequestWorld::TearDown();
    }

    // The record has to fit in 256 bytes. The result is cut to the writer's final position, so its
    // size is exactly what was written.
    std::vector<uint8_t> Write(int32_t version)
    {
        std::vector<uint8_t> bytes(256, 0);
        ReconBuffer writer(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        m_animator->ReconStream(&writer, version);
        bytes.resize(size_t(writer.GetPosition()));
        return bytes;
    }
    // Returns how many bytes were consumed, which lets a test see a read that stops early.
    int32_t Read(std::vector<uint8_t>& bytes, int32_t version)
    {
        ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        m_animator->ReconStream(&reader, version);
        return reader.GetPosition();
    }

    std::array<uint8_t, 12> m_models{};
    EResourceIndexBlock m_modelBlock;
};

TEST_F(AnimatorSaveTest, ARequestSavedPartWayResumesThereWithItsEventCount)
{
    StackElem* const frame = TreeFrame(1);
    const AnimateNewParam p = Animate(kSecond, 0x20, 0);
    ASSERT_EQ(m_animator->TryAnimate(frame, p), kEngaged);
    // Sets the request 400 ms into the 1,000 ms clip, which is the position 0.4 expected after the
    // resumption.
    m_animator->m_iAnimDuration = 400;
    m_animator->m_iAnimatePrimitiveEventCount = 2;
    std::vector<uint8_t> bytes = Write(97);

    // With the animator reset and the tracks stopped, the position and the event count can come
    // back from the stream alone.
    m_animator->Reset();
    AC().StopAllTracks();
    Read(bytes, 97);
    EXPECT_TRUE(m_animator->m_bSpecialAnimOverride);
    EXPECT_EQ(m_animator->m_SpecialOverrideAnimId, kSecondClip);
    // Reading starts no track; it leaves an override that waits until the tree makes the same
    // request again, and this call uses it up.
    ASSERT_EQ(m_animator->TryAnimate(frame, p), kEngaged);
    EXPECT_FLOAT_EQ(AC().GetTrackPos(E_AC_SKILL_TRACK), 0.4f);
    EXPECT_EQ(m_animator->m_iAnimatePrimitiveEventCount, 2);
    EXPECT_EQ(m_animator->m_iAnimDuration, 400);
    EXPECT_FALSE(m_animator->m_bSpecialAnimOverride) << "resumed once";
}

TEST_F(AnimatorSaveTest, APersonSavedIdleRestoresNoOverride)
{
    // A clip is current but no request has been entered, and that is what makes the person idle
    // for the save.
    m_animator->m_CurrentAnimationId = kClip;
    std::vector<uint8_t> bytes = Write(97);
    // Marker values for the read: the 77 has to be cleared to 0, while the 12 has to survive.
    m_animator->m_SpecialOverrideAnimId = 77;
    m_animator->m_iAnimDuration = 12;
    Read(bytes, 97);
    EXPECT_EQ(m_animator->m_SpecialOverrideAnimId, 0u);
    EXPECT_FALSE(m_animator->m_bSpecialAnimOverride);
    EXPECT_EQ(m_animator->m_iAnimDuration, 12) << "nothing of an idle is restored";
    EXPECT_TRUE(m_animator->m_bCheckDrawCurtain);
}

TEST_F(AnimatorSaveTest, NoPropsWriteOnlyTheirCount)
{
    m_animator->m_bAnimatePrimitiveEntered = true;
    m_animator->m_fAnimInterval = 0.5f;
    std::vector<uint8_t> bytes = Write(97);
    ReconBuffer reader(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
    int16_t count = -1;
    bool animating = false;
    float interval = 0.0f;
    // Fields are read raw in stream order, so the types and their sequence must match what
    // ReconStream writes. The count starts at -1 so that a 0 is known to have been read.
    reader.Recon16(&count, 1);
    reader.ReconBool(&animating);
    reader.ReconFloat(&interval, 1);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(animating) << "the request's flag follows the count at once";
    EXPECT_EQ(interval, 0.5f);
}

TEST_F(AnimatorSaveTest, VersionNinetySixHasNoSavedDescription)
{
    m_animator->m_pNonCostumedVokDesc = new DovVokDescription(false);
    std::vector<uint8_t> bytes = Write(97);
    delete m_animator->m_pNonCostumedVokDesc;
    // Cleared by hand, so that a description found later must have been created by reading.
    m_animator->m_pNonCostumedVokDesc = nullptr;

    // The version is an argument and not part of the bytes, so the same record can be read under
    // both versions.
    const int32_t at96 = Read(bytes, 96);
    EXPECT_EQ(m_animator->m_pNonCostumedVokDesc, nullptr);
    EXPECT_LT(at96, int32_t(bytes.size())) << "fields 9 and 10 are left unread";
    EXPECT_TRUE(m_animator->m_bCheckDrawCurtain);

    Read(bytes, 97);
    EXPECT_NE(m_animator->m_pNonCostumedVokDesc, nullptr);
}

TEST_F(AnimatorSaveTest, APropOfAnUnknownModelIsDroppedAndTheRestReadOn)
{
    // The unknown prop comes first: its fields must still be consumed, or the known prop and the
    // request behind it would be read from the wrong offset.
    m_animator->AddProp(kUnknownModel, true);
    m_animator->AddProp(kKnownModel, false);
    m_animator->m_bAnimatePrimitiveEntered = true;
    m_animator->m_CurrentAnimationId = kClip;
    std::vector<uint8_t> bytes = Write(97);
    m_animator->removeAllProps();
    m_animator->m_bAnimatePrimitiveEntered = false;
    Read(bytes, 97);
    ASSERT_EQ(m_animator->m_PropItemArray.size(), 1u);
    EXPECT_EQ(m_animator->m_PropItemArray[0].Id, kKnownModel);
    EXPECT_FALSE(m_animator->m_PropItemArray[0].DrawInWindow);
    EXPECT_EQ(m_animator->m_SpecialOverrideAnimId, kClip) << "the request after the props";
}

}  // namespace
