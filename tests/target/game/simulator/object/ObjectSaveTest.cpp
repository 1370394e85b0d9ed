// The lot's objects on disc: a save read back gives the same objects, and
// saved again the same bytes; streams made here field by field show each
// version gate of the object record and the module's stream, and every
// link a bad save can carry is cut before it can hang or crash anything.
#include "tests/target/game/simulator/object/ObjectWorld.h"

#include "common/engine/resource/QuickdataManager.h"
#include "target/game/level/EHouse.h"
#include "target/game/simulator/core/IFFResFile2.h"
#include "target/game/simulator/core/ReconBuffer.h"
#include "target/game/simulator/object/cXMTObject.h"
#include "target/game/simulator/utility/WexFileManager.h"
#include "target/game/simulator/utility/WexFileStore.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// GUIDs private to these tests, one for each way a saved type can behave on load: a short
// attribute list, a kind that builds nothing, a kind that fails the read, and the three rows of
// one multi-tile bed.
constexpr int32_t kSavedFourAttrs = 0x300;
constexpr int32_t kSavedNothing = 0x301;
constexpr int32_t kSavedNoClass = 0x302;
constexpr int32_t kSavedBedMaster = 0x310;
constexpr int32_t kSavedBedHead = 0x311;
constexpr int32_t kSavedBedFoot = 0x312;

// What a save must bring back of an object.
struct SavedObject {
    int16_t id;
    int32_t guid;
    int32_t x, y, level;
    std::vector<int16_t> attrs, semiAttrs, temps, data, slots;
    uint32_t status;
    // Zero stands for two cases: the object is no part of a multi-tile object, or it is itself the
    // lead. Otherwise it is the id of the lead part.
    int16_t lead;
    int32_t xOff, yOff;

    // The defaulted comparison covers each member, the vectors by length and content, so a field
    // added to the struct is compared without further work, provided Snap fills it.
    bool operator==(const SavedObject&) const = default;
};

// One object record as a save of that version lays it out.
struct SavedRecord {
    int16_t guidType = 0;  // the save-type number written in the directory
    int16_t id = 0;
    int32_t x = -16, y = -16, level = 1;
    // Reaches the stream for version 55 alone; WriteRecord drops it for the others.
    uint32_t miscFlags = 0;
    std::vector<int16_t> attrs;
    std::vector<int16_t> semiAttrs;
    int16_t temps[8] = {};
    // By default one slot that holds nothing. Entry 0 is the link to the next object of a stack,
    // which the stack test crosses between two records; the entries after it hold contained
    // objects.
    std::vector<int16_t> slots = {0};
    uint32_t status = 0;
    // Must agree with the type in guidType: a multi-tile object expects six more 32-bit words and
    // the lead's id at the end of its record, and a mismatch would put the following records out
    // of step.
    bool multiTile = false;
    int16_t lead = 0;
    // Fields of the data set, written through a donor object.
    std::vector<std::pair<int32_t, int16_t>> data;
};

// Sets up a small world with one type per load case, and gives the tests two routes into the
// module: a real save through Open, Save and Load, or a stream built by Stream and handed to Read.
// For the second route NumberTypes has to run first, since a record names its type by the save
// number and not by the GUID.
class ObjectSaveTest : public ObjectWorld {
protected:
    void SetUp() override
    {
        ObjectWorld::SetUp();
        // The store has to be in place before a test opens a file, since both resource files live
        // in it.
        GetWexFileManager()->SetStore(&m_store);
        GetFixedWorld()->SetSize(16, 16, false);
        std::vector<ObjDefinitionRecord> rows = {TypeRow(128, kPlain)};
        ObjDefinitionRecord four = TypeRow(129, kSavedFourAttrs);
        // Half the eight attributes of the plain type, so a test can tell a count taken from the
        // type from one taken from the stream.
        four.Set<DL::numAttributes>(4);
        // The one type with drawable data.
        ObjectDataResData resData;
        // Taken before the row is pushed, so it is the index the row is about to get: rows holds
        // one entry here, the value is 1, and the four-attribute type lands at 1. Moving the push
        // above this line would point the drawable data at the next type.
        resData.definition = rows.size();
        m_resData.push_back(resData);
        rows.push_back(four);
        ObjDefinitionRecord nothing = TypeRow(130, kSavedNothing);
        // A kind for which no object is built; its record is still read, and the object is then
        // dropped without failing the load.
        nothing.Set<DL::type>(9);
        rows.push_back(nothing);
        ObjDefinitionRecord noClass = TypeRow(133, kSavedNoClass);
        // A kind with no class at all. Unlike the one above, naming it in a directory fails the
        // whole read.
        noClass.Set<DL::type>(8);
        rows.push_back(noClass);
        rows.push_back(TypeRow(131, ObjectFolder::kKilledTypeGUID));
        ObjDefinitionRecord placeholder = TypeRow(132, ObjectFolder::kPlaceholderGUID);
        rows.push_back(placeholder);
        const int32_t bed[] = {kSavedBedMaster, kSavedBedHead, kSavedBedFoot};
        // The shared masterID ties the three rows together; -1 marks the master row, and the other
        // two are the parts.
        const int16_t bedSub[] = {-1, 0, 0x100};
        for (int16_t i = 0; i < 3; ++i) {
            ObjDefinitionRecord row = TypeRow(int16_t(140 + i), bed[i]);
            row.Set<DL::masterID>(7);
            row.Set<DL::subIndex>(bedSub[i]);
            rows.push_back(row);
        }
        // Every type of the file has two semi-global attributes.
        Load(rows, {}, {}, 2);
    }
    void TearDown() override
    {
        // The objects go first, while the types, the world and the globals they may reach are
        // still there.
        m_module->KillAllObjects();
        EGlobal::ResetForTest();
        // Files are closed while the store is still set, and the store is unset before the fixture
        // member behind it is destroyed. Many tests open one file or none, hence the check.
        for (IFFResFile2* f : {&m_file, &m_second})
            if (f->ValidFile()) f->Close();
        GetWexFileManager()->SetStore(nullptr);
        ObjectWorld::TearDown();
    }

    ObjSelector* Type(int32_t guid) { return m_folder.GetSelectorByGUID(guid); }

    // Gives back at once if the file is already open, which lets NumberTypes run once per case in
    // a loop. A name not yet in the store is created first and then opened. A failed ASSERT in
    // here ends this helper only, not the test that called it.
    static void Open(IFFResFile2& file, const char* name)
    {
        if (file.ValidFile()) return;
        if (file.Open(name) != 0) {
            ASSERT_EQ(file.Create(name), 0);
            ASSERT_EQ(file.Open(name), 0);
        }
    }

    // Copies by value what a load must restore, so a snapshot stays usable after the object itself
    // has been replaced. Attribute and slot counts come from the object, so a changed count shows
    // as a vector of another length.
    SavedObject Snap(cXObject* o)
    {
        SavedObject s{};
        s.id = o->GetID();
        s.guid = o->GetGUID();
        s.x = o->GetLocation().x.whole;
        s.y = o->GetLocation().y.whole;
        s.level = o->GetLevel();
        for (int32_t i = 0; i < o->GetNumAttr(); ++i) s.attrs.push_back(o->GetAttr(i));
        for (int32_t i = 0; i < o->GetNumSemiAttr(); ++i) s.semiAttrs.push_back(o->GetSemiAttr(i));
        for (int32_t i = 0; i < cXObject::kNumTemps; ++i) s.temps.push_back(o->GetTemp(i));
        for (int32_t i = 0; i < 72; ++i) s.data.push_back(o->GetData(i));
        for (int32_t i = 0; i < o->HierCountSlots(); ++i) s.slots.push_back(o->GetHierSlot(i)->GetObjectID());
        s.status = m_module->GetStatusWord(o->GetID());
        if (cXMTObject* const mt = o->GetMTObject()) {
            // A lead would name itself here; it is recorded as 0 to match the way a record's lead
            // field is written.
            s.lead = mt->IsLeadObject() ? int16_t(0) : mt->GetFirstMultiTileObject()->GetID();
            s.xOff = mt->GetXOff();
            s.yOff = mt->GetYOff();
        }
        return s;
    }
    // Walks the module's list from its first object, so comparing two results checks the order of
    // the list as well as the objects.
    std::vector<SavedObject> SnapAll()
    {
        std::vector<SavedObject> all;
        for (cXObject* p = m_module->GetFirst(); p; p = p->GetNext()) all.push_back(Snap(p));
        return all;
    }
    // Copies the saved object stream out of the file, so that two saves can be compared byte for
    // byte. A missing or empty resource gives an empty vector, which the caller has to rule out
    // before it compares.
    static std::vector<uint8_t> Blob(IFFResFile2& file)
    {
        Memory::HandleNode* const h = file.GetByID(ObjectModule::kObjMResType, 1, nullptr);
        const auto* const bytes = static_cast<const uint8_t*>(Memory::HLock(h));
        return bytes ? std::vector<uint8_t>(bytes, bytes + Memory::HGetSize(h)) : std::vector<uint8_t>();
    }

    // Numbers the types the records name, as a save does.
    void NumberTypes(const std::vector<int32_t>& guids)
    {
        // The types count as in use only for the length of the numbering call; the counts are put
        // back below so that they again match the objects alive. The save numbers stay behind on
        // the selectors, where Num reads them.
        for (const int32_t guid : guids) Type(guid)->AddInstance();
        Open(m_file, "types.iff");
        // The numbers are what counts here; the table written is not read.
        m_folder.PrepareForModuleSave(&m_file);
        for (const int32_t guid : guids) Type(guid)->RemoveInstance();
    }
    // Meaningful only after NumberTypes has been given this type.
    int16_t Num(int32_t guid) { return Type(guid)->GetSaveType(); }

    // Writes one record in the order the reader consumes it, with the version gates spelled out
    // here on their own. A gate that differs from the reader's shifts the fields after it, which
    // is what the tests look for.
    void WriteRecord(ReconBuffer& w, int32_t v, const SavedRecord& rec)
    {
        // The rows that are streams of their own come from a blank donor.
        TestObject donor(Type(kPlain), nullptr);
        donor.Initialize();
        for (const auto& [field, value] : rec.data) donor.SetData(field, value);
        // Copies, because the Recon calls take a pointer they could also read into, while the
        // record is const.
        int32_t zero = 0, x = rec.x, y = rec.y, level = rec.level;
        for (int32_t i = 0; i < 4; ++i) w.Recon32(&zero, 1);
        w.Recon32(&x, 1);
        w.Recon32(&y, 1);
        if (v >= 25) w.Recon32(&level, 1);
        int16_t one = 1;
        w.Recon16(&one, 1);
        // An equality and not a lower bound: version 55 alone carries this word, and 54 and 56 go
        // straight on to the attributes.
        if (v == 55) {
            int32_t misc = int32_t(rec.miscFlags);
            w.Recon32(&misc, 1);
        }
        // Three counted lists in a row: the attributes in all versions, the semi-global attributes
        // from 99, and from 118 one more that is left empty here.
        WriteWords(w, rec.attrs, true);
        if (v >= 99) WriteWords(w, rec.semiAttrs, false);
        if (v >= 118) WriteWords(w, {}, false);
        int16_t temps[8];
        std::memcpy(temps, rec.temps, sizeof temps);
        w.Recon16(temps, 8);
        donor.GetDataSet().ReconStream(&w, v);
        // A word saved up to version 105 that the reader must step over. It is not zero, so a
        // reader that failed to skip it would carry a visible wrong value into the next field.
        if (v <= 105) {
            int16_t retired = 0x5A5A;
            w.Recon16(&retired, 1);
        }
        donor.GetStack().ReconStream(&w, v, &m_folder);
        donor.GetRelMatrix()->DoStream(&w, v);
        // The count of slots, then two words per slot, of which the second is the id held. Slots
        // {0, 1, 77, 2} become 4, then 0 0, 0 1, 0 77, 0 2.
        int16_t m = int16_t(rec.slots.size());
        w.Recon16(&m, 1);
        for (int16_t held : rec.slots) {
            int16_t reserved = 0;
            w.Recon16(&reserved, 1);
            w.Recon16(&held, 1);
        }
        int16_t noSprites = 0;
        w.Recon16(&noSprites, 1);
        if (rec.multiTile) {
            for (int32_t i = 0; i < 6; ++i) w.Recon32(&zero, 1);
            int16_t lead = rec.lead;
            w.Recon16(&lead, 1);
        }
    }
    // A count followed by the words, so {7, 8} is written as 2, 7, 8. With always set, an empty
    // list still makes the second call, with a count of zero. The list is taken by value because
    // Recon16 needs a pointer it may write through.
    static void WriteWords(ReconBuffer& w, std::vector<int16_t> words, bool always)
    {
        int16_t n = int16_t(words.size());
        w.Recon16(&n, 1);
        if (n > 0 || always) w.Recon16(words.data(), n);
    }

    // A whole 'ObjM' stream of that version, uncompressed.
    std::vector<uint8_t> Stream(int32_t v, const std::vector<SavedRecord>& records)
    {
        std::vector<uint8_t> bytes(16384);
        ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
        // The stream opens with the flag that says whether the rest is compressed; false keeps the
        // fields where this function puts them.
        bool compress = false;
        w.ReconBool(&compress);
        // The directory comes first, as pairs of id and type number, so the reader can build the
        // objects before it meets a record that links to one of them.
        for (const SavedRecord& rec : records) {
            int16_t id = rec.id, type = rec.guidType;
            w.Recon16(&id, 1);
            w.Recon16(&type, 1);
        }
        // A zero id closes the directory, so no record may use 0 as its id.
        int16_t end = 0;
        w.Recon16(&end, 1);
        w.ReconMark();
        // Records follow in the order of the directory, which is the only thing that tells whose
        // record is whose.
        for (const SavedRecord& rec : records) {
            WriteRecord(w, v, rec);
            // The status word belongs to the module and not to the object, so it is written after
            // the record and only from version 54.
            if (v >= 54) {
                int32_t status = int32_t(rec.status);
                w.Recon32(&status, 1);
            }
            w.ReconMark();
        }
        // The module's own fields close the stream: no tutorial object, and from version 52 a
        // count of zero disablers with a name, whose string type changes at 64.
        int16_t tutorial = 0;
        w.Recon16(&tutorial, 1);
        if (v >= 52) {
            int32_t disablers = 0;
            w.Recon32(&disablers, 1);
            if (v < 64) {
                BString name;
                w.ReconString(name);
            } else {
                BString2 name;
                w.ReconString(name);
            }
        }
        EXPECT_FALSE(w.Failed());
        // Cut to what was written, so a reader that asks for more runs into the end and not into
        // spare zeros.
        bytes.resize(size_t(w.GetPosition()));
        return bytes;
    }
    // Reads the stream into the module; whether the read held.
    bool Read(int32_t v, std::vector<uint8_t> bytes)
    {
        ReconBuffer r(bytes.data(), int32_t(bytes.size()), ReconBuffer::kReading, false);
        m_module->DoStream(&r, v);
        return !r.Failed();
    }

    // A record of the plain type that loads without any correction: eight attributes, as many as
    // the type has, and one empty slot. It reads the type's number at once, so NumberTypes must
    // come before it.
    SavedRecord Plain(int16_t id)
    {
        SavedRecord rec;
        rec.guidType = Num(kPlain);
        rec.id = id;
        rec.attrs.assign(8, 0);
        return rec;
    }

    // Declared ahead of the files, so it is destroyed after them.
    WexFileStore m_store;
    IFFResFile2 m_file;
    IFFResFile2 m_second;
};

TEST_F(ObjectSaveTest, ASavedLotComesBackTheSameAndSavesTheSameBytes)
{
    // A stack of two on (3, 3), a box holding a cup, and a 2 x 1 bed.
    TestObject* const bottom = Make(kPlain);
    bottom->Place(FTilePt(3, 3), 1, nullptr, -1);
    TestObject* const top = Make(kPlain);
    top->Place(FTilePt(3, 3), 1, nullptr, -1);
    // The object placed last is on top, and its sibling link leads down to the one below.
    ASSERT_EQ(top->GetNextObjectSibling(), bottom);
    TestObject* const box = Make(kSavedFourAttrs);
    box->AddObjectSlot();
    box->Place(FTilePt(8, 8), 1, nullptr, -1);
    TestObject* const cup = Make(kPlain);
    cup->Place(FTilePt(8, 8), 1, box, 0);
    ASSERT_EQ(cup->GetContainer(), box);
    const int16_t bed = m_module->MakeNewOutOfWorldObject(Type(kSavedBedMaster));
    m_module->GetObjectFromID(bed)->Place(FTilePt(10, 4), 1, nullptr, -1);
    // Index 3 is the last of this type's four attributes, so a list cut short by one would show.
    box->SetAttr(3, 33);
    cup->SetTemp(5, -7);
    m_module->SetIdleStatus(cup->GetID(), 12);
    m_module->SetZadFlag(box->GetID(), ObjectModule::kSF_Independent, true);
    m_module->DisableBuyAndBuild(box);
    m_module->SetTutorialObject(cup);
    const std::vector<SavedObject> before = SnapAll();
    // The load replaces the objects, so the pointers above are of no use after it; only ids may be
    // compared from there on.
    const int16_t topID = top->GetID(), boxID = box->GetID(), cupID = cup->GetID();

    Open(m_file, "lot.iff");
    ASSERT_EQ(m_module->Save(&m_file), 0);
    const std::vector<uint8_t> first = Blob(m_file);
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(m_module->Load(&m_file), 0);
    EXPECT_EQ(SnapAll(), before) << "objects, list order, data, slots, stacks and status words";
    // The map names the top of the stack on the tile; the object below is reached through the
    // sibling link.
    EXPECT_EQ(m_module->GetTileObjectID(3, 3), topID) << "the map holds the roots again";
    EXPECT_EQ(m_module->GetTileObjectID(8, 8), boxID);
    ASSERT_NE(m_module->GetTutorialObject(), nullptr);
    EXPECT_EQ(m_module->GetTutorialObject()->GetID(), cupID);
    EXPECT_EQ(m_module->CountDisablers(), 1);
    EXPECT_TRUE(m_module->ArePersonRelationshipsChanged());

    // Comparing bytes covers what the snapshot has no field for. The second save goes to its own
    // file so the first stays as it was.
    Open(m_second, "again.iff");
    ASSERT_EQ(m_module->Save(&m_second), 0);
    EXPECT_EQ(Blob(m_second), first);
}

TEST_F(ObjectSaveTest, MiscFlagsAndEnablingBelongToTheirVersions)
{
    struct Case {
        int32_t version;
        bool miscRead;
        uint32_t status;
    };
    // Saved: idle status 5 with the error flag. 54 to 56 keep the idle
    // status and enable the object; later versions keep the word.
    const Case cases[] = {
        {54, false, 0x00010005}, {55, true, 0x00010005}, {56, false, 0x00010005}, {57, false, 0x00040005}};
    for (const Case& c : cases) {
        NumberTypes({kPlain});
        SavedRecord rec = Plain(2);
        rec.miscFlags = 0x2000;
        rec.status = 0x00040005;
        // The last temporary lies after the misc flags in the record. A reader that took or
        // skipped that 32-bit field in the wrong version would be two words off and would not find
        // 99 here.
        rec.temps[7] = 99;
        ASSERT_TRUE(Read(c.version, Stream(c.version, {rec}))) << c.version;
        cXObject* const obj = m_module->GetObjectFromID(2);
        ASSERT_NE(obj, nullptr) << c.version;
        EXPECT_EQ(obj->GetMiscFlag(0x2000), c.miscRead) << c.version;
        EXPECT_EQ(obj->GetTemp(7), 99) << c.version << ": the fields after it stay in place";
        EXPECT_EQ(m_module->GetStatusWord(2), c.status) << c.version;
        EXPECT_EQ(m_module->GetIdleStatus(2), 5) << c.version;
        m_module->KillAllObjects();
    }
}

TEST_F(ObjectSaveTest, SemiGlobalCountsAndTheRetiredWordBelongToTheirVersions)
{
    struct Case {
        int32_t version;
        std::vector<int16_t> semi;
    };
    // Before 99 nothing is saved: the attributes stay as constructed.
    const Case cases[] = {{98, {0, 0}}, {99, {7, 8}}, {105, {7, 8}}, {106, {7, 8}}};
    for (const Case& c : cases) {
        NumberTypes({kPlain});
        SavedRecord rec = Plain(1);
        rec.semiAttrs = {7, 8};
        // Three slots, so the count read differs from a single default slot and proves the reader
        // was in step after the retired word.
        rec.slots = {0, 0, 0};
        rec.temps[0] = 41;
        ASSERT_TRUE(Read(c.version, Stream(c.version, {rec}))) << c.version;
        cXObject* const obj = m_module->GetObjectFromID(1);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->GetSemiAttr(0), c.semi[0]) << c.version;
        EXPECT_EQ(obj->GetSemiAttr(1), c.semi[1]) << c.version;
        EXPECT_EQ(obj->GetTemp(0), 41) << c.version;
        EXPECT_EQ(obj->HierCountSlots(), 3) << c.version << ": the slots after the retired word are read";
        m_module->KillAllObjects();
    }
}

TEST_F(ObjectSaveTest, SavedAttributesBeyondTheTypeAreCutUnlessThePartIsAPlaceholder)
{
    NumberTypes({kPlain, ObjectFolder::kPlaceholderGUID});
    SavedRecord typed;
    typed.guidType = Num(kPlain);
    typed.id = 1;
    // Two more than the plain type's eight. The last two must be consumed even though they are
    // dropped, or the second record would be read from the wrong place.
    typed.attrs = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    typed.data = {{1, 3}};
    // Differs from the first record only in type and id, so any difference in the result comes
    // from the placeholder type.
    SavedRecord placeholder = typed;
    placeholder.guidType = Num(ObjectFolder::kPlaceholderGUID);
    placeholder.id = 2;
    ASSERT_TRUE(Read(120, Stream(120, {typed, placeholder})));
    cXObject* const a = m_module->GetObjectFromID(1);
    cXObject* const b = m_module->GetObjectFromID(2);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetNumAttr(), 8);
    EXPECT_EQ(a->GetAttr(7), 8);
    EXPECT_EQ(a->GetDirecion(), 3);
    EXPECT_EQ(b->GetNumAttr(), 10) << "the placeholder keeps all it was saved with";
    EXPECT_EQ(b->GetAttr(9), 10);
    EXPECT_EQ(b->GetDirecion(), 0) << "a placeholder faces 0";
}

TEST_F(ObjectSaveTest, AnObjectOfAKindThatBuildsNothingComesBackAsTheStandInAndDies)
{
    NumberTypes({kSavedNothing, kPlain});
    SavedRecord gone = Plain(3);
    // The gone object stands first, so its record has to be read in full for object 4 to come out
    // right.
    gone.guidType = Num(kSavedNothing);
    ASSERT_TRUE(Read(130, Stream(130, {gone, Plain(4)})));
    EXPECT_EQ(m_module->GetObjectFromID(3), nullptr);
    ASSERT_NE(m_module->GetObjectFromID(4), nullptr) << "the rest of the stream stays in step";
    EXPECT_EQ(m_module->GetFirst()->GetNext(), nullptr);
}

// A save naming types the disc lacks loaded as a lot short of objects, or
// an empty one, with nothing to tell it from a lot saved so.
TEST_F(ObjectSaveTest, TheReadCountsTheSavedObjectsItCouldNotBringBack)
{
    NumberTypes({kPlain, kSavedNothing});
    SavedRecord lacking = Plain(2);
    // A number that was given to neither of the two types numbered above.
    lacking.guidType = 999;
    SavedRecord nothing = Plain(3);
    nothing.guidType = Num(kSavedNothing);
    const struct {
        const char* what;
        std::vector<SavedRecord> records;
        bool read;
        int32_t unread;
        size_t left;
    } cases[] = {
        {"every type known", {Plain(1), Plain(4)}, true, 0, 2},
        {"a type the folder lacks", {Plain(1), lacking, Plain(4)}, true, 1, 2},
        {"a kind that builds nothing, dropped on purpose", {Plain(1), nothing}, true, 0, 1},
        {"a directory naming an id twice", {Plain(1), Plain(4), Plain(4)}, false, 3, 0},
    };
    // Unread objects are those lost against the save's intent. An unknown type costs one and the
    // others still load. A kind that builds nothing counts as zero because dropping it is
    // expected. A repeated id rejects the whole directory, so all three entries count as unread,
    // the first two included.
    for (const auto& c : cases) {
        EXPECT_EQ(Read(130, Stream(130, c.records)), c.read) << c.what;
        EXPECT_EQ(m_module->GetUnreadObjectCount(), c.unread) << c.what;
        EXPECT_EQ(SnapAll().size(), c.left) << c.what;
        m_module->KillAllObjects();
    }
}

TEST_F(ObjectSaveTest, ABadDirectoryFailsTheReadAndLeavesNoObject)
{
    NumberTypes({kPlain, kSavedNoClass});
    SavedRecord low = Plain(-3);
    SavedRecord dupA = Plain(2), dupB = Plain(2);
    SavedRecord noClass = Plain(5);
    noClass.guidType = Num(kSavedNoClass);
    // A negative id, one id used twice, and a type without a class. In the first and last case a
    // good object comes first, to show that it is removed again when a later entry fails.
    const std::vector<std::vector<SavedRecord>> cases = {{Plain(1), low}, {dupA, dupB}, {Plain(1), noClass}};
    for (const std::vector<SavedRecord>& c : cases) {
        EXPECT_FALSE(Read(130, Stream(130, c)));
        EXPECT_EQ(m_module->GetFirst(), nullptr);
        EXPECT_EQ(m_module->GetObjectFromID(1), nullptr);
    }
}

TEST_F(ObjectSaveTest, LinksToNothingOrToTheHolderItselfAreCut)
{
    NumberTypes({kPlain});
    SavedRecord rec = Plain(1);
    // Entry 1 names the object itself, entry 2 an id no object has, and entry 3 the second record,
    // which is the one link that may stay.
    rec.slots = {0, 1, 77, 2};
    // Field 26 is the id of the holder and field 14 the slot within it. With the holder 77
    // missing, both are reset: 26 to 0, and 14 to -1, since slot 0 would be a real slot.
    rec.data = {{26, 77}, {14, 0}};
    SavedRecord other = Plain(2);
    ASSERT_TRUE(Read(130, Stream(130, {rec, other})));
    cXObject* const obj = m_module->GetObjectFromID(1);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->GetHierSlot(1)->GetObjectID(), 0) << "itself";
    EXPECT_EQ(obj->GetHierSlot(2)->GetObjectID(), 0) << "no object";
    EXPECT_EQ(obj->GetHierSlot(3)->GetObjectID(), 2) << "a real object stays";
    EXPECT_EQ(obj->GetData(26), 0);
    EXPECT_EQ(obj->GetData(14), -1);
}

TEST_F(ObjectSaveTest, HoldersHoldingEachOtherLoadAndDieWithoutAHang)
{
    NumberTypes({kPlain});
    SavedRecord a = Plain(1), b = Plain(2);
    // Each object holds the other in slot 1, and the data fields below agree with that from the
    // other side, so neither link looks wrong taken alone.
    a.slots = {0, 2};
    b.slots = {0, 1};
    a.data = {{26, 2}, {14, 1}};
    b.data = {{26, 1}, {14, 1}};
    ASSERT_TRUE(Read(130, Stream(130, {a, b})));
    cXObject* const first = m_module->GetObjectFromID(1);
    cXObject* const second = m_module->GetObjectFromID(2);
    ASSERT_TRUE(first && second);
    // Which of the two links goes is left open; the rule is that both must not remain.
    EXPECT_FALSE(first->GetData(26) == 2 && second->GetData(26) == 1) << "the parent loop is cut";
    // Killing the objects follows the links that were loaded, so a loop left in place would show
    // here.
    m_module->KillAllObjects();
    EXPECT_EQ(m_module->GetFirst(), nullptr);
}

TEST_F(ObjectSaveTest, AStackThatTurnsBackIsCut)
{
    NumberTypes({kPlain});
    SavedRecord a = Plain(1), b = Plain(2);
    // Slot 0 of each names the other, so a walk down the stack would never reach an end.
    a.slots = {2};
    b.slots = {1};
    ASSERT_TRUE(Read(130, Stream(130, {a, b})));
    cXObject* const first = m_module->GetObjectFromID(1);
    cXObject* const second = m_module->GetObjectFromID(2);
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->GetNextObjectSibling() == second && second->GetNextObjectSibling() == first);
    m_module->KillAllObjects();
    EXPECT_EQ(m_module->GetFirst(), nullptr);
}

TEST_F(ObjectSaveTest, APartTakesALeadOnlyFromALoneOtherPart)
{
    struct Case {
        const char* what;
        std::vector<int16_t> leads;  // per part 1, 2, 3 (bed head, bed foot, plain at 3)
        std::vector<int16_t> expected;
    };
    // In the last case part 1 takes part 2 as its lead. Part 2 then asks for part 1, which by now
    // has a lead and is no longer alone, so it is refused and part 2 stays a lead: {2, 1} becomes
    // {2, 0}.
    const Case cases[] = {
        {"a true chain", {0, 1, 0}, {0, 1, 0}},
        {"itself", {0, 2, 0}, {0, 0, 0}},
        {"no object", {0, 9, 0}, {0, 0, 0}},
        {"not a part", {0, 3, 0}, {0, 0, 0}},
        {"two leading each other", {2, 1, 0}, {2, 0, 0}},
    };
    for (const Case& c : cases) {
        NumberTypes({kSavedBedHead, kSavedBedFoot, kPlain});
        SavedRecord head, foot;
        head.guidType = Num(kSavedBedHead);
        foot.guidType = Num(kSavedBedFoot);
        head.id = 1;
        foot.id = 2;
        head.multiTile = foot.multiTile = true;
        head.attrs.assign(8, 0);
        foot.attrs.assign(8, 0);
        head.lead = c.leads[0];
        foot.lead = c.leads[1];
        // The plain object is there so that a lead of 3 names an object that exists but is no
        // multi-tile part, unlike 9, which names nothing.
        ASSERT_TRUE(Read(130, Stream(130, {head, foot, Plain(3)}))) << c.what;
        for (int16_t id = 1; id <= 2; ++id) {
            cXMTObject* const mt = m_module->GetObjectFromID(id)->GetMTObject();
            const int16_t lead = mt->IsLeadObject() ? int16_t(0) : mt->GetFirstMultiTileObject()->GetID();
            EXPECT_EQ(lead, c.expected[size_t(id - 1)]) << c.what << " part " << id;
        }
        m_module->KillAllObjects();
        EXPECT_EQ(m_module->GetFirst(), nullptr) << c.what;
    }
}

TEST_F(ObjectSaveTest, AVersionZeroRecordKeepsTheTemporariesAndDropsTheRest)
{
    NumberTypes({kSavedFourAttrs});
    // The old block by hand: eight attribute words, 32 words whose first
    // eight are the temporaries, then today's rows.
    std::vector<uint8_t> bytes(4096);
    ReconBuffer w(bytes.data(), int32_t(bytes.size()), ReconBuffer::kWriting, false);
    TestObject donor(Type(kPlain), nullptr);
    donor.Initialize();
    int32_t zero = 0, minus = -16;
    // No level follows the position, as that field starts at version 25.
    for (int32_t i = 0; i < 4; ++i) w.Recon32(&zero, 1);
    w.Recon32(&minus, 1);
    w.Recon32(&minus, 1);
    int16_t id = 1, one = 1;
    w.Recon16(&id, 1);
    w.Recon16(&one, 1);
    // Eight words for a type that has four attributes: 11 to 14 are kept, and the other four are
    // read and dropped.
    int16_t attrs[8] = {11, 12, 13, 14, 15, 16, 17, 18};
    w.Recon16(attrs, 8);
    int16_t block[32];
    // Values 100 to 131, so the temporaries taken from the block would be 100 to 107. The zero row
    // written further down replaces them, which is why temporary 7 is expected to be 0 and not
    // 107.
    for (int16_t i = 0; i < 32; ++i) block[i] = int16_t(100 + i);
    w.Recon16(block, 32);
    int16_t none = 0;
    w.Recon16(&none, 1);
    int16_t temps[8] = {};
    w.Recon16(temps, 8);
    donor.GetDataSet().ReconStream(&w, 0);
    // The retired word, which versions up to 105 carry between the data set and the stack.
    w.Recon16(&none, 1);
    donor.GetStack().ReconStream(&w, 0, &m_folder);
    donor.GetRelMatrix()->DoStream(&w, 0);
    w.Recon16(&none, 1);
    ASSERT_FALSE(w.Failed());

    TestObject obj(Type(kSavedFourAttrs), m_module.get());
    obj.Initialize();
    // The buffer ends exactly where writing stopped, so reading too much fails; the position check
    // below catches reading too little.
    ReconBuffer r(bytes.data(), w.GetPosition(), ReconBuffer::kReading, false);
    obj.ReconStream(&r, 0, false);
    ASSERT_FALSE(r.Failed());
    EXPECT_EQ(r.GetPosition(), w.GetPosition());
    EXPECT_EQ(obj.GetID(), 1) << "an object no module numbered takes the saved id";
    EXPECT_EQ(obj.GetNumAttr(), 4);
    EXPECT_EQ(obj.GetAttr(3), 14) << "attribute words up to the type's count";
    EXPECT_EQ(obj.GetTemp(7), 0) << "today's temporaries row follows and wins";
}

}  // namespace

namespace {

TEST_F(ObjectSaveTest, PostLoadKillsTheDumpedTypesAfterTheObjectsLoadTrees)
{
    // The plain objects stand on both sides of the one that is kept, so the kill has to take
    // objects out of the list before and after a survivor.
    Make(kPlain);
    const int16_t kept = Make(kSavedFourAttrs)->GetID();
    Make(kPlain);
    Open(m_file, "lot.iff");
    ASSERT_EQ(m_module->Save(&m_file), 0);
    Memory::HandleNode* const saved = m_file.GetByID(ObjectModule::kDumpResType, 1, nullptr);
    ASSERT_NE(saved, nullptr) << "the list is written";
    EXPECT_EQ(Memory::HGetSize(saved), 0u) << "and written empty";

    Open(m_second, "dump.iff");
    // Room for two GUIDs of four bytes each.
    Memory::HandleNode* const dump = Memory::HAlloc_nodbg(8);
    ASSERT_NE(dump, nullptr);
    // Stored words: the GUIDs big-endian, one not on the lot.
    const uint8_t guids[] = {0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x7E, 0x57};
    std::memcpy(Memory::HLock(dump), guids, sizeof guids);
    char none[1];
    m_second.Add(dump, ObjectModule::kDumpResType, 1, StringBuffer(none, sizeof none), false);
    ASSERT_EQ(m_second.GetError(), 0);
    m_module->PostLoad(&m_second, GetSaveFileVersion(), Globs::TransitionType(0));
    ASSERT_NE(m_module->GetFirst(), nullptr);
    // The first GUID in the list is the plain type's, so both plain objects go; the second matches
    // nothing and must do no harm.
    EXPECT_EQ(m_module->GetFirst()->GetID(), kept);
    EXPECT_EQ(m_module->GetFirst()->GetNext(), nullptr);
}

}  // namespace

namespace {

TEST_F(ObjectSaveTest, ASaveFlagsTheDatasetsOfTheShownLotAnew)
{
    EHouse house;
    house.SetLotNum(3);
    GetULMGlobals()->_pCurHouse = &house;
    // The same dataset is flagged for two lots, so the save can be seen to clear the flags of the
    // current lot, 3, and leave those of lot 4.
    m_hood->FlagDatasetForLot(999, 3, true);
    m_hood->FlagDatasetForLot(999, 4, true);
    // A save of the neighbourhood sorts the new datasets in; only those a
    // lot's flags start again for.
    ReconBuffer counter;
    m_hood->GetLotHelper().DoStream(&counter, 130);
    // A type's data set is named by its file's row in the object database
    // the quick-data manager holds: the types' file is "f1".
    _quickdataman.Init("quickdatas");
    ASSERT_TRUE(_quickdataman.AddResource(m_pData, ObjectFolder::kObjectDataID));
    Make(kPlain);
    Open(m_file, "lot.iff");
    ASSERT_EQ(m_module->Save(&m_file), 0);
    const uint32_t dataset = EResourceManager::CalcId("f1", true);
    EXPECT_FALSE(m_hood->IsDatasetFlaggedForLot(dataset, 3)) << "no object of a type with drawable data";
    EXPECT_FALSE(m_hood->IsDatasetFlaggedForLot(999, 3)) << "the lot's flags start again";
    EXPECT_TRUE(m_hood->IsDatasetFlaggedForLot(999, 4)) << "another lot's stay";

    // This type is the one given drawable data in SetUp, so the second save has to flag its
    // dataset where the first, with only a plain object, did not.
    Make(kSavedFourAttrs);
    Open(m_second, "again.iff");
    ASSERT_EQ(m_module->Save(&m_second), 0);
    EXPECT_TRUE(m_hood->IsDatasetFlaggedForLot(dataset, 3));
    // The house is a local, so the global must let go of it before the test returns.
    GetULMGlobals()->_pCurHouse = nullptr;
    // The world owns the image: the manager lets it go without deleting it.
    _quickdataman.Shutdown();
}

}  // namespace
