// The bidirectional Store convention on a test object, and whole documents.

#include <cmath>

#include <gtest/gtest.h>

#include "io/ZStdFileStream.h"
#include "io/ZStoreArchive.h"
#include "io/ZXmlDocument.h"
#include "xml_test_util.h"

using xmltest::Dump;
using xmltest::LoadText;
using xmltest::ReadFile;
using xmltest::TempDir;
using xmltest::Utf8;

namespace {

// The convention for scalars with a default, as the objects of the system apply it.
void StoreInt(ZStoreArchive& archive, const char* name, int32_t& value, int32_t fallback) {
    // A value at its default removes the attribute instead of just skipping it, so saving again
    // into a used item leaves no old value behind.
    if (archive.IsSaving()) {
        if (value == fallback)
            archive.item->RemoveAttribute(name);
        else
            archive.item->SetAttribute(name, value);
    } else {
        // GetAttribute takes no name here: it reads the attribute that HasAttribute has just
        // found, so no other lookup may come between the two.
        value = archive.item->HasAttribute(name) ? int32_t(ZString::ToInt64(archive.GetAttribute(), 10))
                                                 : fallback;
    }
}

void StoreReal(ZStoreArchive& archive, const char* name, double& value, double fallback) {
    if (archive.IsSaving()) {
        // Next to a fallback such as 1000 this tolerance amounts to equality. Next to 0 it drops
        // values below 1e-50, which then load as 0.
        if (std::fabs(value - fallback) < 1e-50)
            archive.item->RemoveAttribute(name);
        else
            archive.item->SetAttribute(name, value);
    } else {
        value = archive.item->HasAttribute(name) ? ZString::ToDouble(archive.GetAttribute()) : fallback;
    }
}

// The flag travels as 0 or 1 through StoreInt. When saving, number comes back unchanged, so the
// last line leaves value as it was; when loading, any non-zero number counts as true.
void StoreBool(ZStoreArchive& archive, const char* name, bool& value, bool fallback) {
    int32_t number = value ? 1 : 0;
    StoreInt(archive, name, number, fallback ? 1 : 0);
    value = number != 0;
}

// The initial values, IsDefault and the fallbacks in Store state the same defaults and must change
// together. If they differed, a skipped band would load back with other values.
struct Band {
    double gain = 0.0;
    bool enabled = true;

    void Reset() { *this = Band(); }
    bool IsDefault() const { return gain == 0.0 && enabled; }
    void Store(ZStoreArchive& archive) {
        StoreReal(archive, "Gain", gain, 0.0);
        StoreBool(archive, "Enabled", enabled, true);
    }
};

// One Store method serves both directions, so the names cannot drift apart between saving and
// loading. The fallbacks passed there must equal the initial values here.
struct TestObject {
    int32_t count = 4;
    double frequency = 1000.0;
    bool active = true;
    Band nested;
    Band multi[4];

    void Store(ZStoreArchive& archive) {
        StoreInt(archive, "Count", count, 4);
        StoreReal(archive, "Frequency", frequency, 1000.0);
        StoreBool(archive, "Active", active, true);
        // The nested band gets its sub-item even at its defaults, so a default object still saves
        // an empty Nested element. The bands of the array are left out in that case.
        ZStoreArchive sub = archive.SubArchive("Nested");
        nested.Store(sub);
        for (int32_t i = 0; i < 4; ++i) {
            ZString name = ZString("MultiParameter") + ZString::FromInt64(i);
            if (archive.IsSaving()) {
                // Removing first keeps a second save from adding a duplicate group, and drops the
                // group of a band that has since returned to its defaults.
                archive.item->RemoveSubItems(name);
                if (multi[i].IsDefault()) continue;
                ZStoreArchive group(archive.direction, archive.item->AddSubItem(name));
                multi[i].Store(group);
            } else if (archive.item->HasSubItem(name)) {
                // GetSubItem without a name returns the sub-item HasSubItem has just found.
                ZStoreArchive group(archive.direction, archive.item->GetSubItem());
                multi[i].Store(group);
            } else {
                // A missing group means defaults. Without the reset, a band would keep its values
                // from before the load.
                multi[i].Reset();
            }
        }
    }
};

std::string Saved(TestObject& object) {
    // A document built with a root name is an archive for saving; one built without a name, as in
    // LoadInto, is for loading.
    ZXmlDocument document("Object");
    object.Store(document);
    return Dump(document.root);
}

void LoadInto(TestObject& object, const std::string& xml) {
    ZXmlDocument document;
    LoadText(document.root, xml);
    object.Store(document);
}

} // namespace

TEST(Store, DefaultsAreRemovedAndRestored) {
    TestObject object;
    EXPECT_EQ(Saved(object), "Object[]\n  Nested[]\n");

    TestObject changed;
    changed.count = 7;
    changed.frequency = 0.1;
    changed.active = false;
    changed.nested.gain = -3;
    changed.multi[2].enabled = false;
    // The attributes come out in name order, not in the order Store wrote them. Bands 0, 1 and 3
    // are at their defaults and leave no group.
    EXPECT_EQ(Saved(changed),
              "Object[] Active=0 Count=7 Frequency=0.1\n  Nested[] Gain=-3\n  MultiParameter2[] Enabled=0\n");

    // An element at its defaults brings every field back to its default.
    LoadInto(changed, "<Object><Nested/></Object>");
    EXPECT_EQ(Saved(changed), Saved(object));
    EXPECT_TRUE(changed.active);
    EXPECT_EQ(changed.count, 4);
}

TEST(Store, RealsAndBooleans) {
    TestObject object;
    object.frequency = 0.1;
    // More digits than the text form keeps: twelve decimals are written, so the value loaded below
    // is the shortened one.
    object.nested.gain = 0.12345678901234567;
    ZXmlDocument saved("Object");
    object.Store(saved);
    EXPECT_EQ(Utf8(saved.root.GetRequiredSubItem("Nested")->GetAttribute("Gain", "")), "0.123456789012");

    TestObject loaded;
    ZXmlDocument document;
    // Going through text makes the load parse the numbers instead of reusing the saved tree.
    LoadText(document.root, xmltest::WriteText(saved.root, false));
    loaded.Store(document);
    EXPECT_EQ(loaded.frequency, 0.1); // exactly the same double
    EXPECT_EQ(loaded.nested.gain, 0.123456789012);

    // A flag defaulting to true is written only as 0, and reads back either way.
    EXPECT_FALSE(saved.root.HasAttribute("Active"));
    EXPECT_TRUE(loaded.active);
    object.active = false;
    ZXmlDocument off("Object");
    object.Store(off);
    EXPECT_EQ(Utf8(off.root.GetAttribute("Active", "")), "0");
    LoadInto(loaded, xmltest::WriteText(off.root, true));
    EXPECT_FALSE(loaded.active);
}

TEST(Store, OlderAndNewerDocuments) {
    TestObject object;
    // Values unlike the defaults and unlike the document, so a field the load failed to touch
    // would show.
    object.count = 9;
    object.multi[0].gain = 5;
    // Missing fields take their defaults, unknown ones are ignored, names match without case,
    // and a missing nested element is added empty to the tree being loaded.
    ZXmlDocument document;
    LoadText(document.root, "<object frequency=\"250\" Unknown=\"x\"><multiparameter0 GAIN=\"1.5\"/>"
                            "<Future a=\"1\"/></object>");
    object.Store(document);
    EXPECT_EQ(object.count, 4);
    EXPECT_EQ(object.frequency, 250.0);
    EXPECT_EQ(object.multi[0].gain, 1.5);
    EXPECT_TRUE(object.nested.IsDefault());
    EXPECT_EQ(Dump(document.root),
              "object[] frequency=250 Unknown=x\n  multiparameter0[] GAIN=1.5\n  Future[] a=1\n  Nested[]\n");
    // Malformed numbers take what can be read.
    LoadInto(object, "<o Count=\"12ab\" Frequency=\"x\"/>");
    // Reading stops at the first character that does not fit, so 12ab gives 12. An unreadable
    // number that is present gives 0, not the fallback of 1000.
    EXPECT_EQ(object.count, 12);
    EXPECT_EQ(object.frequency, 0.0);
}

TEST(Store, DocumentsSaveCompressedAndLoadBack) {
    TempDir dir;
    std::string path = dir / "state.xml";
    TestObject object;
    object.count = 11;
    object.multi[3].gain = -0.5;
    {
        ZXmlDocument document("settings");
        EXPECT_TRUE(document.IsSaving());
        // The archive's current item is the document's own root, so storing into the document
        // fills the root directly.
        EXPECT_EQ(document.item, &document.root);
        object.Store(document);
        document.Save(ZString::Copy8Bit(path.c_str()));
    }
    // These two bytes are a zlib header for the strongest compression level, which shows that the
    // file is not plain XML.
    EXPECT_EQ(ReadFile(path).substr(0, 2), "\x78\xDA");

    ZXmlDocument document;
    EXPECT_FALSE(document.IsSaving());
    // The root has no name until the load takes it from the file.
    EXPECT_TRUE(document.root.Name().IsEmpty());
    ZStdFileStream file(ZString::Copy8Bit(path.c_str()), ZStdFileStream::OpenRead);
    document.root.LoadFromCompressedStream(file);
    EXPECT_EQ(Utf8(document.root.Name()), "settings");
    TestObject loaded;
    loaded.Store(document);
    EXPECT_EQ(loaded.count, 11);
    EXPECT_EQ(loaded.multi[3].gain, -0.5);
    EXPECT_TRUE(loaded.multi[0].IsDefault());
}
