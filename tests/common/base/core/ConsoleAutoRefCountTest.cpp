/*
 * Tests a holder that keeps one counted reference to an object, by watching the calls it makes and
 * not just the final counts. JournaledUnknown writes "+", "-" or "~" and its own letter to a
 * string for each AddRef, Release and deletion, and the tests compare that string with the exact
 * sequence expected. Most tests clear the journal after their setup so that it shows just the step
 * in question. In every test the journal is declared before the holders, because objects still
 * write to it while the holders are being destroyed.
 */
#include "common/base/core/ConsoleAutoRefCount.h"
#include "common/base/core/IConsoleUnknown.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr uint32_t kIID_Named = 0x6BC37BC5;

// A counted object that logs every AddRef, Release and deletion into a shared
// journal, so tests can see the order of the calls and not only the counts.
class JournaledUnknown : public IConsoleUnknown {
public:
    JournaledUnknown(char name, std::string& journal) : m_name(name), m_journal(journal) {}
    ~JournaledUnknown() override { m_journal += std::string("~") + m_name + " "; }

    // A refusal leaves *ppvObject untouched, so the caller's slot keeps what it had. On success
    // the caller owns the reference added here and must release it.
    bool QueryInterface(uint32_t iid, void** ppvObject) override
    {
        if (!ppvObject) return false;
        if (iid != IID_IConsoleUnknown && iid != kIID_Named) return false;
        AddRef();
        *ppvObject = static_cast<IConsoleUnknown*>(this);
        return true;
    }
    uint32_t AddRef() override
    {
        m_journal += std::string("+") + m_name + " ";
        return ++m_refs;
    }
    uint32_t Release() override
    {
        m_journal += std::string("-") + m_name + " ";
        // The early return keeps the rest for the last reference. After delete this no member may
        // be read, so a literal 0 is returned.
        if (--m_refs != 0) return m_refs;
        delete this;
        return 0;
    }
    uint32_t Refs() const { return m_refs; }

private:
    char m_name;
    // Held by reference and written by the destructor, so the string must outlive the object.
    std::string& m_journal;
    // Starts at 0, not 1: a new object belongs to nobody until a holder or a manual AddRef takes
    // it, and the first holder's Release then deletes it.
    uint32_t m_refs = 0;
};

TEST(ConsoleAutoRefCount, EmptyHolderCallsNothing)
{
    std::string journal;
    {
        ConsoleAutoRefCount<JournaledUnknown> empty(nullptr);
        EXPECT_EQ(static_cast<JournaledUnknown*>(empty), nullptr);
        ConsoleAutoRefCount<JournaledUnknown> copy(empty);
        copy = empty;
        copy = static_cast<JournaledUnknown*>(nullptr);
    }
    EXPECT_EQ(journal, "");
}

TEST(ConsoleAutoRefCount, HoldsOneReferenceAndReleasesOnDestruction)
{
    std::string journal;
    auto* a = new JournaledUnknown('A', journal);
    {
        ConsoleAutoRefCount<JournaledUnknown> h1(a);
        ConsoleAutoRefCount<JournaledUnknown> h2(h1);
        EXPECT_EQ(a->Refs(), 2u);
        EXPECT_EQ(h2->Refs(), 2u);
    }
    EXPECT_EQ(journal, "+A +A -A -A ~A ");
}

TEST(ConsoleAutoRefCount, AssigningTheHeldObjectChangesNoCount)
{
    std::string journal;
    auto* a = new JournaledUnknown('A', journal);
    ConsoleAutoRefCount<JournaledUnknown> h(a);
    journal.clear();
    h = a;
    ConsoleAutoRefCount<JournaledUnknown>& self = h;
    h = self;
    ConsoleAutoRefCount<JournaledUnknown> other(a);
    // Cleared again because constructing other logged its own "+A". Just the assignment below is
    // under test.
    journal.clear();
    h = other;
    EXPECT_EQ(journal, "");
    EXPECT_EQ(a->Refs(), 2u);
}

TEST(ConsoleAutoRefCount, NewReferenceIsTakenBeforeTheOldIsDropped)
{
    std::string journal;
    auto* a = new JournaledUnknown('A', journal);
    auto* b = new JournaledUnknown('B', journal);
    ConsoleAutoRefCount<JournaledUnknown> h(a);
    journal.clear();
    h = b;
    // The new object is counted before the old one goes. With the steps swapped, the old object's
    // deletion could take the new one with it.
    EXPECT_EQ(journal, "+B -A ~A ");
    EXPECT_EQ(static_cast<JournaledUnknown*>(h), b);

    ConsoleAutoRefCount<JournaledUnknown> other(new JournaledUnknown('C', journal));
    journal.clear();
    h = other;
    EXPECT_EQ(journal, "+C -B ~B ");
}

// An object whose last reference is held by the object being released stays
// alive because the holder takes its new reference first.
TEST(ConsoleAutoRefCount, ObjectKeptAliveOnlyByTheReleasedOneSurvives)
{
    std::string journal;
    struct Owner : JournaledUnknown {
        Owner(std::string& j) : JournaledUnknown('O', j) {}
        ConsoleAutoRefCount<JournaledUnknown> child;
    };
    auto* owner = new Owner(journal);
    auto* child = new JournaledUnknown('K', journal);
    owner->child = child;
    // The owner now has one reference, from h, and the child has one, from owner->child.
    ConsoleAutoRefCount<JournaledUnknown> h(owner);
    journal.clear();
    h = child;  // drops the owner, whose holder held the child's other reference
    EXPECT_EQ(journal, "+K -O -K ~O ");
    // The child went from 1 to 2 when h took it, then back to 1 when the dying owner's holder let
    // go.
    EXPECT_EQ(child->Refs(), 1u);
}

TEST(ConsoleAutoRefCount, AsPPVoidParamReleasesEvenWhenTheCalleeStoresNothing)
{
    std::string journal;
    ConsoleAutoRefCount<IConsoleUnknown> h(new JournaledUnknown('A', journal));
    auto* b = new JournaledUnknown('B', journal);
    // This manual reference keeps b alive when h later takes and drops its own.
    b->AddRef();
    journal.clear();
    // AsPPVoidParam releases A and empties the holder while the argument is evaluated, before
    // QueryInterface runs. The failed call stores nothing, so h stays null.
    EXPECT_FALSE(b->QueryInterface(0x1234, h.AsPPVoidParam()));
    EXPECT_EQ(journal, "-A ~A ");
    EXPECT_EQ(static_cast<IConsoleUnknown*>(h), nullptr);

    // The out-parameter idiom: the callee's reference becomes the holder's.
    journal.clear();
    EXPECT_TRUE(b->QueryInterface(kIID_Named, h.AsPPVoidParam()));
    // One reference is the manual one and the other came from QueryInterface. The holder must not
    // add a third for a pointer stored through its slot.
    EXPECT_EQ(b->Refs(), 2u);
    b->Release();
    h = nullptr;
    EXPECT_EQ(journal, "+B -B -B ~B ");
}

TEST(ConsoleAutoRefCount, AsPPTypeParamFillsATypedSlot)
{
    std::string journal;
    auto* a = new JournaledUnknown('A', journal);
    ConsoleAutoRefCount<JournaledUnknown> h;
    JournaledUnknown** slot = h.AsPPTypeParam();
    // Writing through the slot counts nothing, so the reference that h will later release has to
    // be added by hand.
    a->AddRef();
    *slot = a;
    EXPECT_EQ(static_cast<JournaledUnknown*>(h), a);
    journal.clear();
    // Asking for the slot is enough to drop the held object, even if nobody writes to it.
    h.AsPPTypeParam();
    EXPECT_EQ(journal, "-A ~A ");
}

}  // namespace
