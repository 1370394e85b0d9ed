// A movie runtime started around each test (KelRuntimeFixture.h) with room
// for one assembled movie: a listing assembled by the assembler in tools/,
// loaded as a movie image and (when asked) prepared, released again before
// the runtime shuts down. Also the offsets of an assembled instruction's
// operand, for tests that change stored bytes before loading.
#pragma once

#include "target/external/kel/source/Kel/KelActionDecode.h"
#include "target/external/kel/source/Kel/KelActionInterpreter.h"
#include "target/external/kel/source/Kel/KelItemTable.h"
#include "tests/target/external/kel/KelRuntimeFixture.h"
#include "tools/KelAssembler/KelAssembler.h"
#include "tools/KelAssembler/KelLoadedImage.h"

#include <memory>
#include <string>

class KelListingTest : public KelRuntimeTest {
protected:
    void TearDown() override
    {
        m_movie.reset();
        KelRuntimeTest::TearDown();
    }

    static KelAssembly Assemble(const std::string& listing)
    {
        KelAssembly assembly;
        const WriteStatus status = KelAssemble(listing, assembly);
        EXPECT_TRUE(status.Ok()) << status.Message();
        return assembly;
    }

    // Loads the assembly as the test's movie, unprepared.
    KelLoadedImage& Load(const KelAssembly& assembly)
    {
        m_movie.reset();
        m_movie = std::make_unique<KelLoadedImage>(assembly);
        EXPECT_TRUE(m_movie->IsRegistered());
        return *m_movie;
    }

    // Assembles, loads and prepares every stream.
    KelLoadedImage& Prepare(const std::string& listing)
    {
        KelLoadedImage& movie = Load(Assemble(listing));
        EXPECT_TRUE(movie.Resolve()) << "the listing's streams failed the check";
        return movie;
    }

    KelLoadedImage& Movie() { return *m_movie; }

    // The offset of the operand of instruction `index` (from 0) of a stream.
    static uint32_t OperandOffset(const KelAssembly& assembly, const std::string& stream, int index)
    {
        uint32_t at = 0;
        EXPECT_TRUE(assembly.FindStream(stream, &at)) << stream;
        KelInstruction instruction;
        for (int i = 0;; ++i) {
            if (!KelDecodeInstruction(assembly.image.data(), uint32_t(assembly.image.size()), at, &instruction)) {
                ADD_FAILURE() << "no instruction " << index << " in " << stream;
                return 0;
            }
            if (i == index) return instruction.nOperand;
            at = instruction.nNext;
        }
    }

private:
    std::unique_ptr<KelLoadedImage> m_movie;
};
