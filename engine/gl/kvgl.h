// OpenGL as the engine uses it: the compatibility profile's declarations, and the entry points of extensions, which
// are looked up once the engine starts.
#pragma once

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

// Entry points that the system's OpenGL library does not export by name.
struct KvGLEntryPoints {
  PFNGLGENPROGRAMSARBPROC GenProgramsARB;
  PFNGLBINDPROGRAMARBPROC BindProgramARB;
  PFNGLPROGRAMSTRINGARBPROC ProgramStringARB;
  PFNGLDELETEPROGRAMSARBPROC DeleteProgramsARB;
  PFNGLPROGRAMLOCALPARAMETER4FARBPROC ProgramLocalParameter4fARB;
  PFNGLPROGRAMENVPARAMETER4FARBPROC ProgramEnvParameter4fARB;
  PFNGLUSEPROGRAMOBJECTARBPROC UseProgramObjectARB;
  PFNGLLOCKARRAYSEXTPROC LockArraysEXT;
  PFNGLUNLOCKARRAYSEXTPROC UnlockArraysEXT;
};

extern KvGLEntryPoints _KvGL;

// Looks the entry points up; called when the capabilities are read.
void KvLoadGLEntryPoints();
