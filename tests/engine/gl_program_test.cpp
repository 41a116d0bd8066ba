/*
 * Tests the vertex and fragment program objects on a real context, and the file translation
 * without one. TextProgram supplies the text; the first Call builds the program and binds it, and
 * later calls only bind. Drawing between Begin and End then shows through pixel colours which
 * parameters the program received.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "gl/kvglprogram.h"
#include "gl_fixture.h"

#include "../scratch.h"

// The program classes are completed by their users; this one holds a text of its own.
template <class Base>
class TextProgram : public Base {
 public:
  explicit TextProgram(const char* text) {
    this->_Length = static_cast<uint32_t>(std::strlen(text));
    this->_Text = static_cast<char*>(std::malloc(this->_Length + 1));
    // The terminator is copied as well, though _Length does not count it.
    std::memcpy(this->_Text, text, this->_Length + 1);
  }
  void SuperDestroy() override { this->Destroy(); }
  void SuperDestroyServer() override { this->DestroyServer(); }
  void SuperDestroyClient() override { this->DestroyClient(); }
};

static const char kVertexProgram[] =
    "!!ARBvp1.0\n"
    "PARAM c = program.local[0];\n"
    "MOV result.position, vertex.position;\n"
    "MOV result.color, c;\n"
    "END\n";

static const char kFragmentProgram[] =
    "!!ARBfp1.0\n"
    "PARAM c = program.env[1];\n"
    "MOV result.color, c;\n"
    "END\n";

static void Square() {
  glBegin(GL_QUADS);
  glVertex2f(-1, -1);
  glVertex2f(1, -1);
  glVertex2f(1, 1);
  glVertex2f(-1, 1);
  glEnd();
}

TEST_F(EngineGL, VertexProgramBuildsOnceAndBindsThroughTheCache) {
  ASSERT_EQ(KvIsExtension(KV_EXT_VERTEX_PROGRAM), 1);
  TextProgram<KvGLServerVertexProgram> p(kVertexProgram);
  EXPECT_EQ(p.Call(), nullptr);
  EXPECT_EQ(p._IsServer, 1);
  GLuint name = p._Name;
  EXPECT_NE(name, 0u);
  EXPECT_EQ(KvGLServerObject::_HVtxProgram, name);
  EXPECT_EQ(p.Call(), nullptr);
  EXPECT_EQ(p._Name, name);  // built once
  p.SetLocalVariable(0, 0.0f, 1.0f, 0.0f, 1.0f);
  KvGLServerVertexProgram::Begin();
  Square();
  KvGLServerVertexProgram::End();
  EXPECT_FALSE(glIsEnabled(GL_VERTEX_PROGRAM_ARB));
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
  // Local parameters belong to one program.
  TextProgram<KvGLServerVertexProgram> other(kVertexProgram);
  ASSERT_EQ(other.Call(), nullptr);
  other.SetLocalVariable(0, 1.0f, 0.0f, 0.0f, 1.0f);
  // The other program was bound last and holds red. Calling p again must bring back its own green
  // without setting the parameter a second time.
  p.Call();
  KvGLServerVertexProgram::Begin();
  Square();
  KvGLServerVertexProgram::End();
  EXPECT_EQ(Pixel(32, 32), (std::vector<uint8_t>{0, 255, 0, 255}));
  // Destroying the server copy keeps the object constructed but clears the cached binding. OpenGL
  // may give a deleted name to a new program, which a stale cache would take for already bound.
  p.DestroyServer();
  EXPECT_EQ(p._Name, 0u);
  EXPECT_EQ(p._IsConstruct, 1);
  EXPECT_EQ(KvGLServerObject::_HVtxProgram, 0u);
}

TEST_F(EngineGL, FragmentProgramSeesEnvironmentParameters) {
  ASSERT_EQ(KvIsExtension(KV_EXT_FRAGMENT_PROGRAM), 1);
  TextProgram<KvGLServerFragmentProgram> p(kFragmentProgram);
  ASSERT_EQ(p.Call(), nullptr);
  // Environment parameters are shared by all programs of a target, so this is set without naming
  // p.
  KvGLServerFragmentProgram::SetGlobalVariable(1, 1.0f, 0.0f, 1.0f, 1.0f);
  KvGLServerFragmentProgram::Begin();
  Square();
  KvGLServerFragmentProgram::End();
  EXPECT_EQ(Pixel(5, 5), (std::vector<uint8_t>{255, 0, 255, 255}));
}

TEST_F(EngineGL, CompilationErrorGivesThePlaceInTheText) {
  static const char bad[] = "!!ARBvp1.0\nMOV result.position, nonsense;\nEND\n";
  TextProgram<KvGLServerVertexProgram> p(bad);
  const char* error = p.Call();
  ASSERT_NE(error, nullptr);
  // The error is a pointer into the program's own text; the end of the text is a valid place too.
  EXPECT_GE(error, p._Text);
  EXPECT_LE(error, p._Text + p._Length);
  EXPECT_EQ(p._IsServer, 0);
  EXPECT_EQ(p._Name, 0u);
  // A null result therefore does not prove that a program is ready; _IsServer does.
  EXPECT_EQ(p.Call(), nullptr);  // not retried until the server copy is destroyed
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  // Without the extension the text itself is the error.
  WithoutExtension(KV_EXT_VERTEX_PROGRAM);
  // Clearing the capability lasts for this test only, since TearDown restores the saved words.
  EXPECT_EQ(p.ConstructServerVP(), p._Text);
}

TEST(EngineProgramFile, ShiftedTextComesBackWithTheSameKey) {
  const ScratchFolder scratch("vornik-kvprog");
  ASSERT_FALSE(scratch.path().empty());
  std::string dir = scratch.path();
  std::string plain = "MOV result.color, c;\n\x7f~";
  plain += static_cast<char>(0xe9);  // high bytes are dropped
  FILE* f = std::fopen((dir + "/plain.txt").c_str(), "wb");
  std::fwrite(plain.data(), 1, plain.size(), f);
  std::fclose(f);
  // The target is created empty so that it exists when the descriptor is connected to it.
  std::fclose(std::fopen((dir + "/shifted.bin").c_str(), "wb"));
  KvFileDesc folder, source, shifted;
  ASSERT_TRUE(KvFileDesc::SetDescFromPosixPath(folder, dir.c_str()));
  ASSERT_EQ(source.ConnectTo(folder, "plain.txt"), 1);
  ASSERT_EQ(shifted.ConnectTo(folder, "shifted.bin"), 1);
  KvFileType type;
  // The keys include both ends of the seven-bit range, 0 and 127, and the text includes the
  // character 127, so a shift has to wrap around correctly.
  for (unsigned key : {0u, 1u, 77u, 127u}) {
    ASSERT_TRUE(KvGLServerProgram::TranslateFile(source, key, shifted, type));
    char buffer[64];
    ASSERT_TRUE(KvGLServerProgram::GetTranslatedFile(shifted, key, buffer));
    // Building a string from the buffer relies on the terminator that GetTranslatedFile writes.
    // The expected text is one character shorter than the source because its high byte was
    // dropped.
    EXPECT_EQ(std::string(buffer), plain.substr(0, plain.size() - 1)) << key;
    // Key 0 shifts nothing, so the stored bytes can be compared with the text directly.
    if (key == 0) {
      FILE* s = std::fopen((dir + "/shifted.bin").c_str(), "rb");
      char raw[64] = {0};
      size_t n = std::fread(raw, 1, sizeof raw, s);
      std::fclose(s);
      EXPECT_EQ(std::string(raw, n), plain.substr(0, plain.size() - 1));
    }
  }
  KvFileDesc missing;
  EXPECT_FALSE(KvGLServerProgram::GetTranslatedFile(missing, 1, nullptr));
  std::system(("rm -rf '" + dir + "'").c_str());
}
