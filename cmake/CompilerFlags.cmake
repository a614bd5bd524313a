# Flags shared by every target of every build.
#
# -ffp-contract=off keeps every product and sum rounded as written, so all
# targets compute the same numbers (no fused multiply-add on one of them).
add_compile_options(-ffp-contract=off)
if(QZ_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(QZ_BUILD_FUZZERS)
  # Coverage feedback for libFuzzer and the sanitizers in every object the
  # fuzz targets link; the targets add libFuzzer's main themselves.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# GCC cannot realign the stack of a 64-bit Windows function, yet it may
# spill 32- and 64-byte vectors (the AVX2 and AVX-512 block kernels) with
# aligned moves, which fault on the 16-byte aligned stack. The assembler
# writes every aligned vector move as an unaligned one instead (binutils
# 2.38 and later), as fast where the data is aligned.
if(WIN32)
  add_compile_options(-Wa,-muse-unaligned-vector-move)
endif()
