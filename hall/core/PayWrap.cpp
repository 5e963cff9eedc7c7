#include "hall/core/PayWrap.h"

PayWrap* PayWrap::create() {
    PayWrap* wrap = new PayWrap();
    wrap->autorelease();
    return wrap;
}
