#include "gl/kvgl.h"

// The GLX library that comes with the system's OpenGL answers for the current context, whichever made it.
extern "C" void (*glXGetProcAddressARB(const GLubyte* name))();

KvGLEntryPoints _KvGL;

template <class F>
static void Look(F& slot, const char* name) {
  slot = reinterpret_cast<F>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

void KvLoadGLEntryPoints() {
  Look(_KvGL.GenProgramsARB, "glGenProgramsARB");
  Look(_KvGL.BindProgramARB, "glBindProgramARB");
  Look(_KvGL.ProgramStringARB, "glProgramStringARB");
  Look(_KvGL.DeleteProgramsARB, "glDeleteProgramsARB");
  Look(_KvGL.ProgramLocalParameter4fARB, "glProgramLocalParameter4fARB");
  Look(_KvGL.ProgramEnvParameter4fARB, "glProgramEnvParameter4fARB");
  Look(_KvGL.UseProgramObjectARB, "glUseProgramObjectARB");
  Look(_KvGL.LockArraysEXT, "glLockArraysEXT");
  Look(_KvGL.UnlockArraysEXT, "glUnlockArraysEXT");
}
