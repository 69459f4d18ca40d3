# Instruments the whole build; runtime libraries that are not instrumented (Qt) make
# ThreadSanitizer meaningful only for the core, so its tests are the ones to run under it.
if(SHELFSHIFT_SANITIZE)
  set(_san_flags -fsanitize=${SHELFSHIFT_SANITIZE} -fno-omit-frame-pointer -g)
  if(SHELFSHIFT_SANITIZE MATCHES "undefined")
    list(APPEND _san_flags -fno-sanitize-recover=undefined)
  endif()
  add_compile_options(${_san_flags})
  add_link_options(-fsanitize=${SHELFSHIFT_SANITIZE})
endif()
