#include "core/ZException.h"
#include "core/ZFormat.h"
#include "core/ZTranslate.h"
#include "gui/ZControl.h"

void ZControl::GetContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
}

void ZControl::GetMinimalContentSize(int32_t& width, int32_t& height) {
    width = 0;
    height = 0;
    GetContentSize(width, height);
}

int32_t ZControl::ComputePlasticSize(int32_t, int32_t) {
    ZThrow(ZFormat(ZTranslate("Service \"{0}\" is not implemented."))
               .Arg("compute plastic control size")
               .ToString(),
           ZException::NotImplemented);
}
