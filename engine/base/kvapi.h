// What libtavrel shows to its callers. The library is built with hidden visibility; every function and class that
// belongs to its interface carries KV_API.
#pragma once

#define KV_API __attribute__((visibility("default")))
