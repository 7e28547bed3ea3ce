// The page's one way into the program: the bridge object the shell injects before any
// page script runs. Replies resolve with the command's JSON value; failures reject with
// the command's error text.

type Invoke = (command: string, args?: Record<string, unknown>) => Promise<unknown>;

declare global {
  interface Window {
    __TESSEL_IPC__?: { invoke: Invoke };
  }
}

export function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window === "undefined" ? undefined : window.__TESSEL_IPC__;
  if (!bridge) {
    return Promise.reject(`Command ${command} failed: the program's bridge is not available`);
  }
  return bridge.invoke(command, args) as Promise<T>;
}
