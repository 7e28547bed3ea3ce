// Small COM helpers for the WebView2 engine: an owning interface pointer, a reference-counted
// object base, completion and event handlers built from lambdas, and wide/UTF-8 texts.
#pragma once

#include <objbase.h>

#include <WebView2.h>

#include <atomic>
#include <string>
#include <string_view>
#include <utility>

namespace tessel::shell::webview2 {

// Owns one reference.
template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ComPtr(const ComPtr& other) : p_(other.p_) {
    if (p_) p_->AddRef();
  }
  ComPtr(ComPtr&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  ComPtr& operator=(ComPtr other) noexcept {
    std::swap(p_, other.p_);
    return *this;
  }
  ~ComPtr() {
    if (p_) p_->Release();
  }
  // Takes over a reference the caller already holds.
  static ComPtr adopt(T* p) {
    ComPtr owned;
    owned.p_ = p;
    return owned;
  }
  // Adds a reference of its own.
  static ComPtr share(T* p) {
    if (p) p->AddRef();
    return adopt(p);
  }
  T* get() const { return p_; }
  T* operator->() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  // For out-parameters: drops what it held.
  T** put() {
    *this = ComPtr();
    return &p_;
  }
  template <class U>
  ComPtr<U> query(REFIID iid) const {
    ComPtr<U> out;
    if (p_) p_->QueryInterface(iid, reinterpret_cast<void**>(out.put()));
    return out;
  }

 private:
  T* p_ = nullptr;
};

// IUnknown for an object that implements the one interface `I` (known by `iid`).
template <class I, const IID& iid>
class ComObject : public I {
 public:
  virtual ~ComObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (!out) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, iid)) {
      *out = static_cast<I*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

 private:
  std::atomic<ULONG> refs_{1};
};

// A handler whose one method, Invoke(A, B), calls `f`; starts with one reference, which
// the caller hands on (adopt it).
template <class I, const IID& iid, class A, class B, class F>
class Handler final : public ComObject<I, iid> {
 public:
  explicit Handler(F f) : f_(std::move(f)) {}
  HRESULT STDMETHODCALLTYPE Invoke(A a, B b) override { return f_(a, b); }

 private:
  F f_;
};

template <class I, const IID& iid, class A, class B, class F>
ComPtr<I> make_handler(F f) {
  return ComPtr<I>::adopt(new Handler<I, iid, A, B, F>(std::move(f)));
}

// A text the callee allocated with CoTaskMemAlloc, freed here.
class CoTaskText {
 public:
  CoTaskText() = default;
  CoTaskText(const CoTaskText&) = delete;
  CoTaskText& operator=(const CoTaskText&) = delete;
  ~CoTaskText() { CoTaskMemFree(p_); }
  LPWSTR* put() {
    CoTaskMemFree(p_);
    p_ = nullptr;
    return &p_;
  }
  std::wstring_view view() const { return p_ ? std::wstring_view(p_) : std::wstring_view(); }

 private:
  LPWSTR p_ = nullptr;
};

// UTF-8 to UTF-16 and back; ill-formed input becomes U+FFFD.
std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// A copy of `text` allocated with CoTaskMemAlloc, for an out-parameter the caller frees.
LPWSTR co_task_copy(std::wstring_view text);

}  // namespace tessel::shell::webview2
